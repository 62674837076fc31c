/*
 * Opens libcurl at run time, fills a table with its functions and initialises it. The background
 * load, the Loaded query and Start share one library object, and Started keeps whatever Start
 * returned.
 */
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

const CurlApi* Start() {
    static CurlApi api;
    LateLibrary& lib = Library();
    if (!lib.Wait()) {
        Log::Error("Http: the HTTP library did not start (" + lib.error() + ")");
        return nullptr;
    }
    std::string missing;
// For easy_init this looks up "curl_easy_init" and stores it in api.easy_init.
#define QF_CURL_BIND(name) lib.Bind(api.name, "curl_" #name, missing);
    QF_CURL_FUNCTIONS(QF_CURL_BIND)
#undef QF_CURL_BIND
    if (!missing.empty()) {
        Log::Error(std::string("Http: the HTTP library did not start (") + lib.soname() + " has no " + missing + ")");
        return nullptr;
    }
    // Called through the table, so it has to follow the check for missing functions.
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
    // A null result is kept too, so a failed start is not tried again.
    static const CurlApi* api = Start();  // once, on the main thread
    return api;
}

}  // namespace engine
