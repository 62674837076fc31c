// HTTP GET on the worker thread against a local server: results, refusals and limits, and how
// results reach the main thread (frames keep running, routines resume later, owners may die).
#include <gtest/gtest.h>

#include "engine/net/CurlApi.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "NetServer.h"
#include "TestPictures.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/Http.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Install.h"

namespace {
using namespace engine;
using nettest::NetServer;

// Runs HTTP fetches against a local test server while the test steps engine frames by hand, so a
// transfer on the worker thread and its hand-over in a frame can be told apart. The fixture owns
// the server, an engine with the net module installed and one object whose component records what
// a routine received. Tests start a request through a callback or a routine, step frames until a
// condition holds and then check the outcome. Tests on held requests wait until the server reports
// the request entered, act, and only then call Release, so the order of events does not depend on
// timing.
constexpr float kDt = 1.0f / 60;

// Holds what FetchInto saw, so a test can read the outcome after the routine has ended.
class Host : public Component {
public:
    bool resumed = false;
    uint64_t startFrame = 0;
    uint64_t resumeFrame = 0;
    std::thread::id resumeThread;
    HttpResult result;
};

// The address and options are taken by value because they live in the coroutine's own frame;
// references could dangle once the caller has gone on. The frame count is noted before the await
// and again after it, which lets a test prove that the two differ.
Routine FetchInto(Host* h, std::string url, HttpOptions options = {}) {
    h->startFrame = Time::frameCount();
    HttpResult r = co_await Http::Get(std::move(url), std::move(options));
    h->resumed = true;
    h->resumeFrame = Time::frameCount();
    h->resumeThread = std::this_thread::get_id();
    h->result = std::move(r);
}

// Members are destroyed in reverse order, so the engine and its client go first while the server
// is still there. Declaring the server after the engine would turn that round.
class HttpTest : public ::testing::Test {
protected:
    // The server is given a 3 x 2 PNG, and the picture tests rely on that size.
    HttpTest() : server(nettest::EncodePng(3, 2)), engine(std::make_unique<Engine>()) {
        InstallNet(*engine, {});
        obj = GameObject::Create("host");
        host = obj->AddComponent<Host>();
    }

    // Steps frames until done() holds; generous wall-clock bound so a hang fails instead of
    // blocking the run. Returns the frames stepped.
    int StepUntil(const std::function<bool()>& done, double seconds = 20) {
        // The steady clock is used so that a change of the system time cannot stretch or cut the
        // bound. A condition that already holds returns 0 without stepping a frame, and running
        // out of time is not reported here, so callers check the condition again.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int frames = 0;
        while (!done() && std::chrono::steady_clock::now() < until) {
            engine->Frame(kDt);
            ++frames;
            // Gives the worker and server threads time to run; without the pause the loop would
            // burn through frames while waiting for them.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kDt);
    }

    // Makes the callback form act like a blocking call by stepping frames until the callback has
    // filled the optional. The optional tells no result at all from a result that is merely empty.
    // On a timeout it records a failure and returns a default result, so the calling test goes on
    // to its own checks.
    HttpResult Fetch(const std::string& url, HttpOptions options = {}) {
        std::optional<HttpResult> got;
        Http::Get(url, std::move(options), [&](const HttpResult& r) { got = r; });
        StepUntil([&] { return got.has_value(); });
        if (!got) {
            ADD_FAILURE() << "no result for " << url;
            return {};
        }
        return *got;
    }

    // Looked up on each call, because a test may replace the engine and a stored pointer would
    // then be stale.
    HttpClient* client() { return engine->GetSystem<HttpClient>(); }

    NetServer server;
    std::unique_ptr<Engine> engine;
    GameObject* obj = nullptr;
    Host* host = nullptr;
};

// Linux lists each thread of the process under /proc/self/task, with its name in the comm file.
// getline drops the line end, so the name can be compared exactly. Renaming the worker thread
// means changing the name here too, or the checks that no worker runs would pass for nothing.
bool HttpWorkerRuns() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "http-worker") return true;
    }
    return false;
}

// A game that never goes online starts neither the HTTP library nor its worker; the first
// transfer starts both and is fetched as any other.
TEST_F(HttpTest, TheClientStartsWithItsFirstTransfer) {
    // The old engine goes before the new one is made, so the check between them sees a process
    // without a client. Assigning directly would build the second engine while the first still
    // lived. The test leaves obj and host alone from here on, as they were made under the old
    // engine.
    engine.reset();
    ASSERT_FALSE(HttpWorkerRuns());
    engine = std::make_unique<Engine>();
    InstallNet(*engine, {});
    ASSERT_NE(client(), nullptr);
    // Frames go by until the library has loaded in the background, and a few more.
    for (int i = 0; i < 400 && !CurlApi::Loaded(); ++i) {
        Step(1);
        // 400 rounds of at least 5 ms give the library two seconds or more to load before the
        // check below fails.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(CurlApi::Loaded());
    // A client that started its worker as soon as the library was ready would be caught by these
    // extra frames.
    Step(3);
    EXPECT_FALSE(HttpWorkerRuns()) << "started before any transfer";
    HttpResult r = Fetch(server.Url("/hello"));
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body, "hello");
    EXPECT_TRUE(HttpWorkerRuns());
    EXPECT_EQ(client()->activeTransfers(), 0u);
}

// --- Results, refusals and limits.

struct FetchCase {
    const char* name;
    std::string target;  // a path on the test server, or a whole address
    // Changes the default options for this case; null leaves them as they are.
    std::function<void(HttpOptions&)> tune;
    // 0 where no response arrived, as for a refused scheme or a timeout.
    long status;
    const char* body;    // expected body, or null to ignore it
    const char* error;   // a text the error must contain; "" when the fetch must succeed
};

void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

class HttpFetch : public HttpTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(HttpFetch, ReportsStatusBodyAndError) {
    const FetchCase& c = GetParam();
    HttpOptions options;
    if (c.tune) c.tune(options);
    const std::string url = c.target.rfind("/", 0) == 0 ? server.Url(c.target) : c.target;
    HttpResult r = Fetch(url, options);
    EXPECT_EQ(r.status, c.status);
    if (c.body) {
        EXPECT_EQ(r.body, c.body);
    }
    // The result keeps the address that was asked for, even after a redirect: "/moved" ends with
    // the body "hello" but still reports its own address.
    EXPECT_EQ(r.url, url);
    if (*c.error == '\0') {
        EXPECT_TRUE(r.ok()) << r.error;
    } else {
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

// 64 << 10 is 65536, the number the two over-cap cases expect in their error text.
const auto kCapAt64K = [](HttpOptions& o) { o.maxBytes = 64 << 10; };

// A failed fetch may still carry a status and a body: "/missing" gives 404 with its page, and a
// body over the cap gives 200 with an error. An empty expected body is compared, unlike a null
// one, so the refused schemes must deliver nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFetch,
    ::testing::Values(
        FetchCase{"OkWithBody", "/hello", nullptr, 200, "hello", ""},
        FetchCase{"NotFoundKeepsBody", "/missing", nullptr, 404, "no such page", "HTTP 404"},
        FetchCase{"ServerError", "/broken", nullptr, 500, nullptr, "HTTP 500"},
        FetchCase{"RedirectFollowed", "/moved", nullptr, 200, "hello", ""},
        FetchCase{"RedirectLoopStopped", "/loop", nullptr, 302, nullptr, "Too many redirects"},
        FetchCase{"NoRedirectsAllowed", "/moved", [](HttpOptions& o) { o.maxRedirects = 0; }, 302, nullptr,
                  "HTTP 302"},
        FetchCase{"RedirectToFileRefused", "/to-file", nullptr, 302, nullptr, "Only http and https"},
        FetchCase{"FileSchemeRefused", "file:///etc/passwd", nullptr, 0, "", "Only http and https"},
        FetchCase{"FtpSchemeRefused", "ftp://127.0.0.1:1/x", nullptr, 0, "", "Only http and https"},
        FetchCase{"KnownLengthOverCap", "/huge", kCapAt64K, 200, nullptr, "larger than 65536 bytes"},
        FetchCase{"ChunkedBodyOverCapAborted", "/endless", kCapAt64K, 200, nullptr, "larger than 65536 bytes"},
        FetchCase{"SlowServerTimesOut", "/hold", [](HttpOptions& o) { o.totalTimeoutMs = 300; }, 0, "",
                  "timed out"},
        FetchCase{"PictureDecoded", "/picture.png", [](HttpOptions& o) { o.decodeImage = true; }, 200, nullptr,
                  ""},
        FetchCase{"NotAPicture", "/hello", [](HttpOptions& o) { o.decodeImage = true; }, 200, "hello",
                  "The picture cannot be read"}),
    [](const ::testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

// Six chunks of 16384 bytes make 98304, and a seventh would make 114688, so the cap falls inside a
// chunk. Checking the size only after storing a chunk would leave more than 100000 bytes.
TEST_F(HttpTest, CapCountsEveryChunkAndKeepsAtMostTheCap) {
    HttpOptions o;
    o.maxBytes = 100000;  // not a multiple of the server's 16 KiB chunks
    HttpResult r = Fetch(server.Url("/endless"), o);
    EXPECT_FALSE(r.ok());
    EXPECT_LE(r.body.size(), o.maxBytes);
}

TEST_F(HttpTest, DecodedPictureComesWithTheResult) {
    HttpOptions o;
    o.decodeImage = true;
    HttpResult r = Fetch(server.Url("/picture.png"), o);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.image.width, 3);
    EXPECT_EQ(r.image.height, 2);
    EXPECT_EQ(r.image.rgba, nettest::Pattern(3, 2));
}

TEST_F(HttpTest, PictureOverThePixelBudgetFailsWithoutPixels) {
    HttpOptions o;
    o.decodeImage = true;
    o.maxPixels = 5;  // the 3 x 2 picture has 6
    HttpResult r = Fetch(server.Url("/picture.png"), o);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("The picture cannot be read"), std::string::npos) << r.error;
    EXPECT_TRUE(r.image.rgba.empty());
}

// CR LF inside a value would end that header line and begin another in the request. The header
// holding it is to be left out while the good one beside it still arrives and the request
// succeeds.
TEST_F(HttpTest, SendsCustomHeadersAndDropsOnesWithLineBreaks) {
    HttpOptions o;
    o.headers = {{"X-Quiverfall-View", "store"}, {"X-Other", "a\r\nX-Injected: 1"}};
    HttpResult r = Fetch(server.Url("/headers"), o);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body, "view=store");
}

// --- Hand-over to the main thread.

TEST_F(HttpTest, RoutineResumesOnTheMainThreadInALaterFrame) {
    Step(1);
    host->StartRoutine(FetchInto(host, server.Url("/hello")));
    EXPECT_FALSE(host->resumed) << "a request never completes inside the call that made it";
    StepUntil([&] { return host->resumed; });
    ASSERT_TRUE(host->resumed);
    EXPECT_GT(host->resumeFrame, host->startFrame);
    EXPECT_EQ(host->resumeThread, std::this_thread::get_id());
    EXPECT_EQ(host->result.status, 200);
    EXPECT_EQ(host->result.text(), "hello");
}

TEST_F(HttpTest, FramesRunAndOtherTransfersFinishWhileOneIsHeld) {
    host->StartRoutine(FetchInto(host, server.Url("/hold")));
    // Waits until the request has really reached the server; a request still queued on this side
    // would prove nothing about running beside a held one.
    StepUntil([&] { return server.holdsEntered.load() > 0; });
    ASSERT_EQ(server.holdsEntered.load(), 1);

    // The server is now sitting on the request: frames keep stepping and a second transfer
    // completes beside the held one.
    const uint64_t before = Time::frameCount();
    HttpResult quick = Fetch(server.Url("/hello"));
    Step(5);
    EXPECT_TRUE(quick.ok()) << quick.error;
    EXPECT_GE(Time::frameCount(), before + 5);
    EXPECT_FALSE(host->resumed);

    server.Release();
    StepUntil([&] { return host->resumed; });
    ASSERT_TRUE(host->resumed);
    EXPECT_EQ(host->result.body, "late");
}

TEST_F(HttpTest, DestroyedOwnerDropsItsTransfer) {
    host->StartRoutine(FetchInto(host, server.Url("/hold")));
    StepUntil([&] { return server.holdsEntered.load() > 0; });
    ASSERT_EQ(client()->activeTransfers(), 1u);

    engine::Destroy(obj);
    // The server has not been released yet, so the count can reach zero only because the transfer
    // was dropped, not because it was answered.
    StepUntil([&] { return client()->activeTransfers() == 0; });
    EXPECT_EQ(client()->activeTransfers(), 0u) << "the transfer outlived the routine that waited for it";
    server.Release();
    Step(10);
    EXPECT_EQ(engine->scheduler().liveRoutines(), 0u);
}

// The last argument ties the callback to its owner. The server answers only after the owner is
// gone, so a callback that ignored the owner would run in the frames that follow.
TEST_F(HttpTest, CallbackOfADestroyedOwnerIsSkipped) {
    bool called = false;
    Http::Get(server.Url("/hold"), {}, [&](const HttpResult&) { called = true; }, host);
    StepUntil([&] { return server.holdsEntered.load() > 0; });
    engine::Destroy(obj);
    Step(1);
    server.Release();
    StepUntil([&] { return client()->activeTransfers() == 0; });
    Step(3);  // the finished transfer is handed over in one of these
    EXPECT_EQ(client()->activeTransfers(), 0u);
    EXPECT_FALSE(called);
}

// The counterpart of the skipped callback: naming an owner must not hold back the result while
// that owner lives.
TEST_F(HttpTest, CallbackOfALiveOwnerRuns) {
    std::optional<HttpResult> got;
    Http::Get(server.Url("/hello"), {}, [&](const HttpResult& r) { got = r; }, host);
    StepUntil([&] { return got.has_value(); });
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->body, "hello");
}

TEST_F(HttpTest, ShutdownWithATransferUnderWayJoinsAndDeliversNothing) {
    bool called = false;
    Http::Get(server.Url("/hold"), {}, [&](const HttpResult&) { called = true; });
    host->StartRoutine(FetchInto(host, server.Url("/hold")));
    // Both kinds of waiter, a plain callback and a routine, must be under way before the engine
    // goes. Release comes only after the reset, so a shutdown that waited for the answers would
    // stall here.
    StepUntil([&] { return server.holdsEntered.load() == 2; });
    ASSERT_EQ(server.holdsEntered.load(), 2);
    engine.reset();  // must return while the server still holds both requests
    EXPECT_FALSE(called);
    server.Release();
}

// The net module is not installed here, so there is no client to take the request. The failure
// still comes through the callback and a frame later, never inside Get, so callers can rely on the
// same order as with a real transfer.
TEST(HttpWithoutClient, FailsInTheNextFrame) {
    Engine engine;
    std::optional<HttpResult> got;
    Http::Get("http://127.0.0.1:1/", {}, [&](const HttpResult& r) { got = r; });
    EXPECT_FALSE(got.has_value());
    engine.Frame(kDt);
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok());
}

}  // namespace
