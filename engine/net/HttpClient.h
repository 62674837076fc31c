#pragma once
// The engine's HTTP client: one worker thread running every transfer at once on a curl multi
// handle, so the main thread never blocks on the network. The library and the worker start with
// the first transfer. Finished transfers come back through Engine::Post and are delivered in
// phase 1 of the next frame. Added by InstallNet; destroying it (engine shutdown) drops the
// transfers under way and joins the worker.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HttpTransfer.h"

namespace engine {

class HttpClient : public System {
public:
    explicit HttpClient(Engine& engine);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Main thread. The transfer starts on the worker at once.
    void Submit(std::shared_ptr<HttpTransfer> transfer);
    // Main thread: tells the worker to look at cancelled transfers now.
    void Wake();

    // Transfers handed to the worker and not yet finished or dropped (any thread).
    size_t activeTransfers() const { return active_.load(); }

    // The one place curl_global_init runs; must be called on the main thread.
    static void GlobalInit();
    // Main thread: marks the transfer delivered and runs its callback, unless it was cancelled
    // or its owner is gone.
    static void Deliver(const std::shared_ptr<HttpTransfer>& transfer);

    // What the network costs the frame loop: the main thread's time in handing transfers over and
    // in delivering results (their callbacks included), added up per frame. slowFrames() counts
    // the frames where that passed kSlowFrameMs; worstFrameMs() is the most any frame spent.
    static constexpr double kSlowFrameMs = 50;
    static uint64_t slowFrames();
    static double worstFrameMs();
    static void ResetFrameMeter();

private:
    struct Running;
    // Main thread: starts the library and the worker on the first call; false if they did not.
    bool EnsureStarted();
    void Run();
    void Start(std::vector<std::unique_ptr<Running>>& running, std::shared_ptr<HttpTransfer> t);
    void Finish(Running& r, int code);
    static size_t OnBody(char* data, size_t size, size_t count, void* user);

    Engine& engine_;
    void* multi_ = nullptr;  // CURLM*
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<HttpTransfer>> incoming_;
    bool started_ = false;  // main thread
    bool stopping_ = false;
    bool kicked_ = false;
    std::atomic<size_t> active_{0};
    std::thread worker_;
};

}  // namespace engine
