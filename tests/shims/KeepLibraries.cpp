// Loaded with LD_PRELOAD by ./test.sh --asan. dlclose does nothing, so a library that the GL or
// sound stack opened and closed again (the Mesa driver, say) stays mapped until the process ends:
// the leak check at exit can then name the library that made an allocation, and the suppression
// file can match it by that name instead of an "<unknown module>".
extern "C" int dlclose(void*) { return 0; }
