#pragma once
// HTTP GET for the game, on the engine's HttpClient (InstallNet). Only http and https addresses
// are fetched; every transfer has a connect time-out, a total time-out, a body cap and a small
// redirect limit (HttpOptions). Call from the main thread only.
//
//   engine::Routine Feeds::fetch() {
//       engine::HttpResult r = co_await engine::Http::Get(url);
//       if (!r.ok()) { engine::Log::Info("There was an error getting the data: " + r.error); co_return; }
//       use(r.text());
//   }
//
//   engine::Http::Get(url, {}, [this](const engine::HttpResult& r) { ... }, this);
#include <functional>
#include <string>

#include "engine/net/HttpOptions.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResult.h"

namespace engine {

class Component;

class Http {
public:
    // The awaitable form: the transfer starts now; co_await it inside an engine::Routine.
    [[nodiscard]] static HttpRequest Get(std::string url, HttpOptions options = {});

    // The callback form: `done` runs on the main thread in the frame after the transfer ends.
    // With an owner, it is skipped when the owner has been destroyed by then.
    static void Get(std::string url, HttpOptions options, std::function<void(const HttpResult&)> done,
                    Component* owner = nullptr);
};

}  // namespace engine
