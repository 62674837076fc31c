/*
 * Lets a routine wait on a shared transfer. The wait polls its delivered flag, and letting go of
 * the request before delivery sets the cancelled flag and wakes the worker to notice it.
 */
#include "engine/net/HttpRequest.h"

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpTransfer.h"

namespace engine {

HttpRequest::HttpRequest(std::shared_ptr<HttpTransfer> transfer) : transfer_(std::move(transfer)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
    if (this != &o) {
        Cancel();
        transfer_ = std::move(o.transfer_);
    }
    return *this;
}

HttpRequest::~HttpRequest() { Cancel(); }

bool HttpRequest::done() const { return transfer_ && transfer_->delivered; }

const HttpResult& HttpRequest::result() const {
    static const HttpResult kNone;
    return done() ? transfer_->result : kNone;
}

void HttpRequest::Cancel() {
    if (!transfer_ || transfer_->delivered || transfer_->cancelled.load()) return;
    transfer_->cancelled = true;
    if (Engine* e = Engine::Current())
        if (auto* client = e->GetSystem<HttpClient>()) client->Wake();
}

void HttpRequest::await_suspend(Routine::Handle h) {
    // The predicate captures its own shared_ptr, so the transfer it polls stays alive as long as
    // the predicate does.
    WaitUntil until([t = transfer_] { return t && t->delivered; });
    until.await_suspend(h);
}

HttpResult HttpRequest::await_resume() {
    if (!done()) return {};
    // Moves the strings and pixels out, so the result can be taken once.
    return std::move(transfer_->result);
}

}  // namespace engine
