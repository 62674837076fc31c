#pragma once
// A GET under way, as a routine awaits it:
//
//   engine::HttpResult r = co_await engine::Http::Get(url);
//
// The routine resumes on the main thread in the frame after the transfer ends (phase 5, like a
// WaitUntil). Destroying the request before its result arrived (the routine was stopped, or its
// owner destroyed) cancels the transfer; the result is then dropped.
#include <memory>

#include "engine/net/HttpResult.h"
#include "engine/routine/Routine.h"

namespace engine {

struct HttpTransfer;

class HttpRequest {
public:
    explicit HttpRequest(std::shared_ptr<HttpTransfer> transfer);
    HttpRequest(HttpRequest&&) noexcept = default;
    HttpRequest& operator=(HttpRequest&& o) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    // The result has reached the main thread.
    bool done() const;
    // Valid once done(); empty before.
    const HttpResult& result() const;
    // Stops waiting: the transfer is dropped and its result never delivered.
    void Cancel();

    bool await_ready() const { return done(); }
    void await_suspend(Routine::Handle h);
    HttpResult await_resume();

private:
    std::shared_ptr<HttpTransfer> transfer_;
};

}  // namespace engine
