#pragma once
// A cpp-httplib server on 127.0.0.1 (a free port) serving the pages of the web view and privacy
// tests. It remembers the last request's raw target and its "privacy" header; "/hold" keeps its
// client waiting until the server goes (or 60 s, longer than any test waits).
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace qf {

class PageServer {
public:
    static constexpr const char* kPolicy =
        "<!DOCTYPE html><html><head><title>Policy</title>"
        "<script>document.write('SCRIPT RAN');</script><style>p { color: red }</style></head>"
        "<body><h1>Privacy Policy</h1><p>We keep <b>no</b> personal data.</p>"
        "<ul><li>No accounts</li><li>No tracking</li></ul>"
        "<p>Questions: support&#64;example.org &amp; friends</p>"
        "<script>alert('SCRIPT RAN')</script><!-- hidden note --></body></html>";

    PageServer() {
        auto page = [this](const httplib::Request& req, httplib::Response& res) {
            Remember(req);
            res.set_content(kPolicy, "text/html");
        };
        server_.Get("/privacy_policy.php", page);
        server_.Get("/android/privacy/quiverfall/privacy policy.php", page);
        server_.Get("/android/privacy/quiverfall/privacy_policy.php", page);
        server_.Get("/gone", [this](const httplib::Request& req, httplib::Response& res) {
            Remember(req);
            res.status = 404;
            res.set_content("<p>not here</p>", "text/html");
        });
        server_.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            Remember(req);
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(60), [this] { return release_; });
            res.set_content("<p>late</p>", "text/html");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 10000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~PageServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    int requests() const { return requests_.load(); }
    std::string lastTarget() {
        std::lock_guard lock(mutex_);
        return target_;
    }
    std::string lastPrivacyHeader() {
        std::lock_guard lock(mutex_);
        return header_;
    }
    std::string lastUserAgent() {
        std::lock_guard lock(mutex_);
        return agent_;
    }

private:
    void Remember(const httplib::Request& req) {
        {
            std::lock_guard lock(mutex_);
            target_ = req.target;
            header_ = req.has_header("privacy") ? req.get_header_value("privacy") : "(none)";
            agent_ = req.get_header_value("User-Agent");
        }
        ++requests_;
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::string target_, header_, agent_;
    std::atomic<int> requests_{0};
};

}  // namespace qf
