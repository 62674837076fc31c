/*
 * Wraps each GET in a shared transfer and launches it on the engine's HttpClient. One form returns
 * a request that shares the transfer, the other stores a callback in it. With no client installed,
 * the transfer still ends through Deliver, carrying an error.
 */
#include "engine/net/Http.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpTransfer.h"

namespace engine {
namespace {
std::shared_ptr<HttpTransfer> MakeTransfer(std::string url, HttpOptions options) {
    auto t = std::make_shared<HttpTransfer>();
    t->url = std::move(url);
    t->options = std::move(options);
    return t;
}

void Launch(const std::shared_ptr<HttpTransfer>& t) {
    Engine& engine = Engine::Get();
    if (auto* client = engine.GetSystem<HttpClient>()) {
        client->Submit(t);
        return;
    }
    Log::Error("Http: the network module is not installed");
    t->result.url = t->url;
    t->result.error = "The HTTP client is not running";
    engine.Post([t] { HttpClient::Deliver(t); });  // in the next frame, like any other result
}
}  // namespace

HttpRequest Http::Get(std::string url, HttpOptions options) {
    auto t = MakeTransfer(std::move(url), std::move(options));
    Launch(t);
    return HttpRequest(std::move(t));
}

void Http::Get(std::string url, HttpOptions options, std::function<void(const HttpResult&)> done, Component* owner) {
    auto t = MakeTransfer(std::move(url), std::move(options));
    t->onDone = std::move(done);
    t->owner = owner;
    // Kept apart from the pointer so that Deliver can tell a request that never had an owner from
    // one whose owner is gone.
    t->hasOwner = owner != nullptr;
    Launch(t);
}

}  // namespace engine
