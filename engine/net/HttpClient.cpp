#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/CurlApi.h"

namespace engine {
namespace {
// How long the worker sleeps in curl while transfers run: the latest a cancellation or a
// shutdown is noticed when no wake-up arrives.
constexpr int kPollMs = 50;

// The library's functions, once the client has started (never called before).
const CurlApi& C() { return *CurlApi::Started(); }

// A line break inside a name or value would end the header early and begin another one.
bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string ErrorText(CURLcode code, const char* detail, bool tooLarge, size_t maxBytes) {
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return "The response is larger than " + std::to_string(maxBytes) + " bytes";
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "The request timed out";
        case CURLE_TOO_MANY_REDIRECTS: return "Too many redirects";
        case CURLE_UNSUPPORTED_PROTOCOL: return "Only http and https addresses can be fetched";
        case CURLE_URL_MALFORMAT: return "The address is not valid";
        default: break;
    }
    std::string text = C().easy_strerror(code);
    if (detail && *detail) text += std::string(" (") + detail + ")";
    return text;
}
}  // namespace

struct HttpClient::Running {
    std::shared_ptr<HttpTransfer> transfer;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Running() {
        if (easy) C().easy_cleanup(easy);
        if (headers) C().slist_free_all(headers);
    }
};

namespace {

// The frame meter: main thread only.
struct FrameMeter {
    uint64_t frame = ~uint64_t(0);
    double ms = 0;          // this frame's network work so far
    bool counted = false;   // this frame is already among the slow ones
    uint64_t slow = 0;
    double worst = 0;
};
FrameMeter& Meter() {
    static FrameMeter m;
    return m;
}

// Adds the time from its making to its end to the frame's network work.
class MainThreadWork {
public:
    MainThreadWork() : t0_(std::chrono::steady_clock::now()) {}
    ~MainThreadWork() {
        FrameMeter& m = Meter();
        const uint64_t frame = Time::frameCount();
        if (frame != m.frame) m = {frame, 0, false, m.slow, m.worst};
        m.ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_).count();
        m.worst = std::max(m.worst, m.ms);
        if (!m.counted && m.ms > HttpClient::kSlowFrameMs) {
            m.counted = true;
            ++m.slow;
        }
    }

private:
    std::chrono::steady_clock::time_point t0_;
};

}  // namespace

uint64_t HttpClient::slowFrames() { return Meter().slow; }
double HttpClient::worstFrameMs() { return Meter().worst; }
void HttpClient::ResetFrameMeter() { Meter() = FrameMeter(); }

void HttpClient::Deliver(const std::shared_ptr<HttpTransfer>& t) {
    MainThreadWork work;
    t->delivered = true;
    if (!t->onDone || t->cancelled.load()) return;
    auto done = std::move(t->onDone);
    t->onDone = nullptr;
    if (t->hasOwner && !t->owner.get()) return;  // the component that asked is gone
    done(t->result);
}

bool HttpClient::GlobalInit() { return CurlApi::Started() != nullptr; }

// The library loads on a thread of its own from the end of the first frame; the client (the
// library's own start, its TLS and the worker) starts at the first request, which waits for the
// load if it has not ended: a game that stays offline never starts them.
HttpClient::HttpClient(Engine& engine) : engine_(engine) {}

bool HttpClient::EnsureStarted() {
    if (startTried_) return multi_ != nullptr;
    startTried_ = true;
    if (!GlobalInit()) return false;
    multi_ = C().multi_init();
    if (!multi_) {
        Log::Error("Http: the HTTP library did not start");
        return false;
    }
    worker_ = std::thread([this] { Run(); });
    pthread_setname_np(worker_.native_handle(), "http-worker");
    return true;
}

void HttpClient::OnEndFrame() {
    if (!startTried_) CurlApi::LoadInBackground();
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (multi_) C().multi_wakeup(multi_);
    if (worker_.joinable()) worker_.join();
    if (multi_) C().multi_cleanup(multi_);
}

void HttpClient::Submit(std::shared_ptr<HttpTransfer> transfer) {
    MainThreadWork work;
    if (!EnsureStarted()) {
        transfer->result.url = transfer->url;
        transfer->result.error = "The HTTP client is not running";
        engine_.Post([transfer] { Deliver(transfer); });
        return;
    }
    ++active_;
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    wake_.notify_all();
    C().multi_wakeup(multi_);
}

void HttpClient::Wake() {
    {
        std::lock_guard lock(mutex_);
        kicked_ = true;
    }
    wake_.notify_all();
    if (multi_) C().multi_wakeup(multi_);
}

size_t HttpClient::OnBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Running*>(user);
    const size_t n = size * count;
    // The room left is found by subtraction, so the test cannot overflow: with a cap of 1000 and
    // 900 bytes held, a chunk of 100 fits and one of 101 aborts.
    std::string& body = r->transfer->result.body;
    // A body of unknown length (chunked, or a server that lies) is only stopped here: returning
    // less than n aborts the transfer.
    if (n > r->transfer->options.maxBytes - std::min(body.size(), r->transfer->options.maxBytes)) {
        r->tooLarge = true;
        return 0;
    }
    if (r->transfer->cancelled.load()) return 0;
    body.append(data, n);
    return n;
}

void HttpClient::Start(std::vector<std::unique_ptr<Running>>& running, std::shared_ptr<HttpTransfer> t) {
    auto r = std::make_unique<Running>();
    r->transfer = std::move(t);
    HttpTransfer& tr = *r->transfer;
    tr.result.url = tr.url;
    r->easy = C().easy_init();
    if (!r->easy) {
        tr.result.error = "The HTTP client is not running";
        Finish(*r, CURLE_FAILED_INIT);
        return;
    }
    for (auto& [name, value] : tr.options.headers) {
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
            Log::Warning("Http: a request header with a line break or a bad name was dropped");
            continue;
        }
        r->headers = C().slist_append(r->headers, (name + ": " + value).c_str());
    }
    CURL* e = r->easy;
    C().easy_setopt(e, CURLOPT_URL, tr.url.c_str());
    C().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    C().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    C().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    C().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    C().easy_setopt(e, CURLOPT_FOLLOWLOCATION, tr.options.maxRedirects > 0 ? 1L : 0L);
    C().easy_setopt(e, CURLOPT_MAXREDIRS, long(std::max(0, tr.options.maxRedirects)));
    C().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, tr.options.connectTimeoutMs));
    C().easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, tr.options.totalTimeoutMs));
    C().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(tr.options.maxBytes));  // known lengths fail early
    C().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the cap counts the decoded bytes
    C().easy_setopt(e, CURLOPT_USERAGENT, "Quiverfall");
    C().easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpClient::OnBody);
    C().easy_setopt(e, CURLOPT_WRITEDATA, r.get());
    C().easy_setopt(e, CURLOPT_ERRORBUFFER, r->errorBuffer);
    C().easy_setopt(e, CURLOPT_PRIVATE, r.get());
    if (r->headers) C().easy_setopt(e, CURLOPT_HTTPHEADER, r->headers);
    if (C().multi_add_handle(multi_, e) != CURLM_OK) {
        Finish(*r, CURLE_FAILED_INIT);
        return;
    }
    running.push_back(std::move(r));
}

void HttpClient::Finish(Running& r, int codeInt) {
    const auto code = CURLcode(codeInt);
    HttpTransfer& t = *r.transfer;
    HttpResult& res = t.result;
    if (r.easy) C().easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &res.status);
    if (code != CURLE_OK) {
        if (res.error.empty()) res.error = ErrorText(code, r.errorBuffer, r.tooLarge, t.options.maxBytes);
    } else if (res.status < 200 || res.status >= 300) {  // an error page, or a redirect not followed
        res.error = "HTTP " + std::to_string(res.status);
    } else if (t.options.decodeImage) {
        res.image = ImageDecoder::Decode(res.body, t.options.maxPixels);
        if (!res.image.ok()) res.error = "The picture cannot be read: " + res.image.error;
    }
    --active_;
    if (t.cancelled.load()) return;
    auto shared = r.transfer;
    engine_.Post([shared] { Deliver(shared); });
}

void HttpClient::Run() {
    CURLM* multi = multi_;
    std::vector<std::unique_ptr<Running>> running;
    for (;;) {
        std::vector<std::shared_ptr<HttpTransfer>> fresh;
        {
            std::unique_lock lock(mutex_);
            if (running.empty())
                wake_.wait(lock, [this] { return stopping_ || kicked_ || !incoming_.empty(); });
            kicked_ = false;
            if (stopping_) break;
            fresh.swap(incoming_);
        }
        for (auto& t : fresh) {
            if (t->cancelled.load()) {
                --active_;
                continue;
            }
            Start(running, std::move(t));
        }

        // Transfers nobody waits for any longer are dropped at once.
        std::erase_if(running, [&](const std::unique_ptr<Running>& r) {
            if (!r->transfer->cancelled.load()) return false;
            C().multi_remove_handle(multi, r->easy);
            --active_;
            return true;
        });

        int still = 0;
        C().multi_perform(multi, &still);
        int left = 0;
        while (CURLMsg* msg = C().multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            auto it = std::find_if(running.begin(), running.end(),
                                   [easy](const std::unique_ptr<Running>& r) { return r->easy == easy; });
            if (it == running.end()) continue;
            C().multi_remove_handle(multi, easy);
            Finish(**it, code);
            running.erase(it);
        }
        if (!running.empty()) C().multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    // Shutdown: whatever is still under way is dropped without a word to the main thread.
    for (auto& r : running) {
        C().multi_remove_handle(multi, r->easy);
        --active_;
    }
    running.clear();
    std::lock_guard lock(mutex_);
    active_ -= incoming_.size();
    incoming_.clear();
}

}  // namespace engine
