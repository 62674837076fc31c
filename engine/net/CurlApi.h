#pragma once
// The HTTP library's functions the client uses, reached through the library opened while the
// game runs (engine/core/LateLibrary.h): libcurl and what it pulls in load beside the first frame
// instead of before main.
#include <curl/curl.h>

namespace engine {

// Each function the client uses, once: X(name) for curl_<name>.
#define QF_CURL_FUNCTIONS(X)                                                                      \
    X(global_init) X(easy_init) X(easy_setopt) X(easy_getinfo) X(easy_cleanup) X(easy_strerror) \
    X(multi_init) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) X(multi_poll)      \
    X(multi_wakeup) X(multi_info_read) X(multi_cleanup) X(slist_append) X(slist_free_all)

struct CurlApi {
#define QF_CURL_POINTER(name) decltype(&curl_##name) name = nullptr;
    QF_CURL_FUNCTIONS(QF_CURL_POINTER)
#undef QF_CURL_POINTER

    // Starts opening the library on its own thread (once; the client does it after the first frame).
    static void LoadInBackground();
    // Whether the library's load has ended (either way), without waiting.
    static bool Loaded();
    // Main thread: waits for the library, then runs curl_global_init once. Null, with the reason
    // logged once, when the library or one of its functions is missing or it did not start.
    static const CurlApi* Started();
};

}  // namespace engine
