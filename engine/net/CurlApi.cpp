#include "engine/net/CurlApi.h"

#include <string>

#include "engine/core/LateLibrary.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
LateLibrary& Library() {
    static LateLibrary lib("libcurl.so.4");
    return lib;
}

template <class F>
bool Bind(F& fn, const char* name, std::string& missing) {
    fn = Library().Symbol<F>(name);
    if (!fn && missing.empty()) missing = name;
    return fn != nullptr;
}

const CurlApi* Start() {
    static CurlApi api;
    LateLibrary& lib = Library();
    if (!lib.Wait()) {
        Log::Error("Http: the HTTP library did not start (" + lib.error() + ")");
        return nullptr;
    }
    std::string missing;
    Bind(api.global_init, "curl_global_init", missing);
    Bind(api.easy_init, "curl_easy_init", missing);
    Bind(api.easy_setopt, "curl_easy_setopt", missing);
    Bind(api.easy_getinfo, "curl_easy_getinfo", missing);
    Bind(api.easy_cleanup, "curl_easy_cleanup", missing);
    Bind(api.easy_strerror, "curl_easy_strerror", missing);
    Bind(api.multi_init, "curl_multi_init", missing);
    Bind(api.multi_add_handle, "curl_multi_add_handle", missing);
    Bind(api.multi_remove_handle, "curl_multi_remove_handle", missing);
    Bind(api.multi_perform, "curl_multi_perform", missing);
    Bind(api.multi_poll, "curl_multi_poll", missing);
    Bind(api.multi_wakeup, "curl_multi_wakeup", missing);
    Bind(api.multi_info_read, "curl_multi_info_read", missing);
    Bind(api.multi_cleanup, "curl_multi_cleanup", missing);
    Bind(api.slist_append, "curl_slist_append", missing);
    Bind(api.slist_free_all, "curl_slist_free_all", missing);
    if (!missing.empty()) {
        Log::Error(std::string("Http: the HTTP library did not start (") + lib.soname() + " has no " + missing + ")");
        return nullptr;
    }
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        Log::Error("Http: the HTTP library did not start");
        return nullptr;
    }
    return &api;
}
}  // namespace

void CurlApi::LoadInBackground() { Library().LoadInBackground(); }
bool CurlApi::Loaded() { return Library().done(); }

const CurlApi* CurlApi::Started() {
    static const CurlApi* api = Start();  // once, on the main thread
    return api;
}

}  // namespace engine
