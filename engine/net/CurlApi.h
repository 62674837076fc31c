#pragma once
// The HTTP library's functions the client uses, reached through the library opened while the
// game runs (engine/core/LateLibrary.h): libcurl and what it pulls in load beside the first frame
// instead of before main.
#include <curl/curl.h>

namespace engine {

struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    // Starts opening the library on its own thread (once; the client does it after the first frame).
    static void LoadInBackground();
    // Whether the library's load has ended (either way), without waiting.
    static bool Loaded();
    // Main thread: waits for the library, then runs curl_global_init once. Null, with the reason
    // logged once, when the library or one of its functions is missing or it did not start.
    static const CurlApi* Started();
};

}  // namespace engine
