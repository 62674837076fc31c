#pragma once
// A cpp-httplib server on 127.0.0.1 (a free port), listening on its own thread, for the tests
// that talk HTTP. It carries a gate for handlers that keep their client waiting: Release() opens
// it, and so does the server going. Declare it as the last member of the test's server, so it
// stops (and its handlers finish) before the rest of that server goes.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class LocalServer {
public:
    LocalServer() = default;
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    ~LocalServer() {
        Release();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // The routes go on here before Start().
    httplib::Server& routes() { return server_; }

    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing to a server whose accept loop has not begun yet, and the loop would
        // then never end: a test that makes no request could finish that early.
        for (int i = 0; i < 10000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Base() + path; }
    int port() const { return port_; }

    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        opened_.notify_all();
    }

    // Waits at the gate for at most `timeout`; true once it is open.
    bool WaitForRelease(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, timeout, [this] { return released_; });
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool released_ = false;
};

}  // namespace testsupport
