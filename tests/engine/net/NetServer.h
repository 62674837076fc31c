#pragma once
// A cpp-httplib server on 127.0.0.1 (a free port) for the HTTP tests. "/hold" keeps its client
// waiting until Release() (or 60 s, longer than any wait of a test), so a test can look at the
// game while a transfer is under way.
#include <atomic>
#include <chrono>
#include <string>

#include "support/LocalServer.h"

namespace nettest {

class NetServer {
public:
    explicit NetServer(std::string picture) : picture_(std::move(picture)) {
        httplib::Server& server = http_.routes();
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1 << 20, 'x'), "application/octet-stream");
        });
        // No length announced: only counting the bytes as they arrive can stop this one.
        server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(16 << 10, 'y');
                if (offset > (size_t(64) << 20)) {
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            ++holdsEntered;
            http_.WaitForRelease(std::chrono::seconds(60));
            res.set_content("late", "text/plain");
        });
        server.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            std::string seen = "view=" + req.get_header_value("X-Quiverfall-View");
            if (req.has_header("X-Injected")) seen += " injected";
            res.set_content(seen, "text/plain");
        });
        server.Get("/picture.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(picture_, "image/png");
        });
        http_.Start();
    }

    std::string Url(const std::string& path) const { return http_.Url(path); }
    int port() const { return http_.port(); }

    void Release() { http_.Release(); }

    std::atomic<int> holdsEntered{0};

private:
    std::string picture_;
    testsupport::LocalServer http_;  // last: stops before picture_ goes
};

}  // namespace nettest
