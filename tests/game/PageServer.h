#pragma once
// A cpp-httplib server on 127.0.0.1 (a free port) serving the pages of the web view and privacy
// tests. It remembers the last request's raw target and its "privacy" header; "/hold" keeps its
// client waiting until the server goes (or 60 s, longer than any test waits).
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "support/LocalServer.h"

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
        httplib::Server& server = http_.routes();
        auto page = [this](const httplib::Request& req, httplib::Response& res) {
            Remember(req);
            res.set_content(kPolicy, "text/html");
        };
        server.Get("/privacy_policy.php", page);
        server.Get("/android/privacy/quiverfall/privacy policy.php", page);
        server.Get("/android/privacy/quiverfall/privacy_policy.php", page);
        server.Get("/gone", [this](const httplib::Request& req, httplib::Response& res) {
            Remember(req);
            res.status = 404;
            res.set_content("<p>not here</p>", "text/html");
        });
        server.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            Remember(req);
            http_.WaitForRelease(std::chrono::seconds(60));
            res.set_content("<p>late</p>", "text/html");
        });
        http_.Start();
    }

    std::string Url(const std::string& path) const { return http_.Url(path); }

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

    std::mutex mutex_;
    std::string target_, header_, agent_;
    std::atomic<int> requests_{0};
    testsupport::LocalServer http_;  // last: stops before what its handlers write to goes
};

}  // namespace qf
