#pragma once
// The maker's feed server as the feed scenarios need it: a cpp-httplib server on 127.0.0.1 (a
// free port) whose answer per path the test sets and changes while the game runs, counting the
// requests per path. An answer can be late (the handler waits, then answers), a long stream with
// or without a length (only a cap on the client's side ends it), a drip of one byte at a time, or
// a redirect.
#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "support/LocalServer.h"

namespace feedtest {

struct Reply {
    int status = 200;
    std::string body;
    std::string type = "application/json";
    int delayMs = 0;          // waits this long before answering
    size_t streamBytes = 0;   // > 0: sends this many bytes in chunks, no length announced
    bool announceLength = false;  // with streamBytes: the length is announced first
    int dripMs = 0;           // > 0: sends the body's first bytes one every dripMs, no length announced, then drops
    std::string location;     // with a 3xx status: where the redirect points
};

class FeedServer {
public:
    FeedServer() {
        http_.routes().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        http_.Start();
    }

    std::string Base() const { return http_.Base(); }
    std::string Url(const std::string& path) const { return http_.Url(path); }

    void Set(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    int Hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

private:
    void Answer(const httplib::Request& req, httplib::Response& res) {
        Reply reply;
        {
            std::lock_guard lock(mutex_);
            ++hits_[req.path];
            auto it = replies_.find(req.path);
            if (it == replies_.end()) {
                res.status = 404;
                res.set_content("no such document", "text/plain");
                return;
            }
            reply = it->second;
        }
        // Released only when the server goes: a late answer then is not sent at all.
        if (http_.WaitForRelease(std::chrono::milliseconds(reply.delayMs))) return;
        res.status = reply.status;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        if (reply.dripMs > 0) {
            res.set_chunked_content_provider(reply.type, [this, reply](size_t offset, httplib::DataSink& sink) {
                if (offset >= reply.body.size()) {
                    sink.done();
                    return true;
                }
                // A few bytes are enough to outlast the client's time-out; the answer is then
                // dropped, so no handler stays busy long after its client gave up.
                if (offset >= 3 || http_.WaitForRelease(std::chrono::milliseconds(reply.dripMs))) return false;
                return sink.write(reply.body.data() + offset, 1);
            });
            return;
        }
        if (reply.streamBytes > 0 && reply.announceLength) {
            res.set_content_provider(reply.streamBytes, reply.type, [](size_t, size_t length, httplib::DataSink& sink) {
                static const std::string chunk(64 << 10, 'z');
                return sink.write(chunk.data(), std::min(length, chunk.size()));
            });
            return;
        }
        if (reply.streamBytes > 0) {
            const size_t total = reply.streamBytes;
            res.set_chunked_content_provider(reply.type, [total](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(64 << 10, 'z');
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), chunk.size());
            });
            return;
        }
        res.set_content(reply.body, reply.type);
    }

    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> hits_;
    testsupport::LocalServer http_;  // last: stops before the replies and counts go
};

}  // namespace feedtest
