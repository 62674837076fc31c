// The automation script parser (--script FILE).
#include "app/Script.h"
#include "fuzz/targets/Quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet quiet;
    app::ScriptParseResult r = app::ParseScript(fuzz::Text(data, size), "fuzz.script");
    if (!r.ok && r.error.rfind("fuzz.script:", 0) != 0) __builtin_trap();  // every error names its line
    return 0;
}
