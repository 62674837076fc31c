/*
 * Carries out a parsed script, one command after another, against the running game, and ends at
 * the first that fails. Run hands each command to Execute, which drives the game through the
 * shared FrameDriver and answers with an empty string for success or with the reason for failure.
 * Run puts the script name and line in front of that reason, logs it and returns it in the
 * outcome. Commands build on what earlier ones left behind, such as a pointer still held down, so
 * their order matters.
 */
#include "app/ScriptRunner.h"

#include <charconv>
#include <cstdio>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"

namespace app {
namespace {

// An absolute difference: 0.5 matches a stored 0.50009. Near 100000 neighbouring floats lie about
// 0.008 apart, so there the value has to round to the very same float.
constexpr float kPrefFloatTolerance = 1e-4f;

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Called once the driver can run no more frames; a quit is named first, and anything else is put
// down to the frame limit.
std::string Stopped(const FrameDriver& d) {
    if (d.quit()) return "the game quit before the script ended";
    return "the frame limit (" + std::to_string(d.frames()) + " frames) was reached before the script ended";
}

}  // namespace

// The request is just noted at first, and frames have to run before the picture exists. why may be
// null when the caller does not want the reason.
bool TakeScreenshot(FrameDriver& driver, const std::string& path, std::string* why) {
    if (!engine::RequestScreenshot(path)) {
        if (why) *why = "no screenshot of " + Quote(path) + " can be taken (is the game running headless?)";
        return false;
    }
    for (int i = 0; i < kScreenshotFrames && engine::ScreenshotPending(); ++i)
        if (!driver.Frame()) break;
    // Asks whether the shot is still pending, not why the loop ended, so a picture finished in the
    // very frame that stopped the driver still counts.
    if (engine::ScreenshotPending()) {
        if (why) *why = "the screenshot " + Quote(path) + " was not written";
        return false;
    }
    return true;
}

ScriptOutcome ScriptRunner::Run() {
    ScriptOutcome out;
    for (const ScriptCommand& c : script_.commands) {
        bool quit = false;
        std::string failure = Execute(c, quit);
        if (!failure.empty()) {
            out.failedLine = c.line;
            out.message = script_.file + ":" + std::to_string(c.line) + ": " + failure;
            engine::Log::Error("Script: " + out.message);
            return out;
        }
        // Commands after a quit are not run, and the script counts as passed.
        if (quit) break;
    }
    out.passed = true;
    engine::Log::Info("Script: " + script_.file + " passed");
    return out;
}

std::string ScriptRunner::Execute(const ScriptCommand& c, bool& quit) {
    FrameDriver& d = driver_;
    // These three need no further frames, so a script can still check the log and the preferences
    // after the game has quit. The other commands fail here, which also catches a stop during an
    // earlier move, release or press that reported nothing itself.
    if (d.stopped() && c.op != ScriptOp::Quit && c.op != ScriptOp::ExpectLog && c.op != ScriptOp::ExpectPref)
        return Stopped(d);
    std::string why;
    switch (c.op) {
    case ScriptOp::Wait:
        if (!d.Seconds(c.seconds)) return Stopped(d);
        return "";
    case ScriptOp::Frames:
        if (!d.Frames(c.count)) return Stopped(d);
        return "";
    case ScriptOp::Tap:
        if (!d.Tap(c.text, &why)) return "tap: " + why;
        return "";
    case ScriptOp::PressName:
        if (!d.Press(c.text, &why)) return "press: " + why;
        return "";
    case ScriptOp::PressAt:
        d.Press(c.vec);
        return "";
    case ScriptOp::Move:
        // The script's count has 64 bits and the driver gets an int: 3000000000 becomes 2147483647
        // instead of a negative number.
        d.Move(c.vec, int(std::min<uint64_t>(c.count, INT_MAX)));
        return "";
    case ScriptOp::Release:
        d.Release();
        return "";
    case ScriptOp::KeyBack:
        d.Back();
        return "";
    case ScriptOp::Until:
        switch (d.UntilLog(c.text, c.seconds)) {
        case FrameDriver::WaitResult::Found: return "";
        case FrameDriver::WaitResult::TimedOut: {
            char secs[32];
            // %g writes 10 where std::to_string would write 10.000000.
            std::snprintf(secs, sizeof secs, "%g", c.seconds);
            return "until: no log line contained " + Quote(c.text) + " within " + secs + " s";
        }
        case FrameDriver::WaitResult::Stopped: return "until " + Quote(c.text) + ": " + Stopped(d);
        }
        return "";
    case ScriptOp::ExpectLog:
        if (!d.HasLogSinceStart(c.text)) return "expect-log: no log line contains " + Quote(c.text);
        return "";
    case ScriptOp::ExpectPref:
        return ExpectPref(c.text, c.value);
    case ScriptOp::Screenshot:
        if (!TakeScreenshot(d, c.text, &why)) return "screenshot: " + why;
        return "";
    case ScriptOp::InputTouch:
        if (!d.SetTouch(true)) return "input touch: fingers need a window (the game runs headless)";
        return "";
    case ScriptOp::InputMouse:
        d.SetTouch(false);
        return "";
    case ScriptOp::LoseContext: {
        // The order is the point of the command: a picture from the old context, a new context,
        // then the same scene drawn with it. Success means that both files were written; the
        // pictures are not compared here.
        auto* rs = d.engine().GetSystem<engine::RenderSystem>();
        if (!rs || !rs->window()) return "lose-context: there is no GL context to lose (the game runs headless)";
        if (!rs->DrawAndCapture(c.text)) return "lose-context: the picture before could not be written";
        if (!rs->RecreateContext()) return "lose-context: no new GL context to draw with";
        if (!rs->DrawAndCapture(c.value)) return "lose-context: the picture after could not be written";
        return "";
    }
    case ScriptOp::Quit:
        quit = true;
        return "";
    }
    return "";
}

// Finds out which kind of value is stored, int, float or string in that order, and compares the
// expected text by the rules of that kind. Returns an empty string on a match.
std::string ScriptRunner::ExpectPref(const std::string& key, const std::string& value) {
    using engine::PlayerPrefs;
    const std::string head = "expect-pref " + key + ": ";
    // Without this a missing key would fall through to the string comparison and be reported as an
    // empty text.
    if (!PlayerPrefs::HasKey(key)) return head + "the key is not stored";
    // The facade has no "kind of key" query, but a read of another kind gives the caller's
    // default: a key of the asked kind gives the same answer for two different defaults.
    const int i1 = PlayerPrefs::GetInt(key, INT_MIN), i2 = PlayerPrefs::GetInt(key, INT_MAX);
    // A stored 5 reads as 5 both times, while a string gives back INT_MIN and then INT_MAX.
    if (i1 == i2) {
        // Wider than the stored int, so an expected 3000000000 is reported as a different value
        // and not as something that is no int.
        long long want = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), want);
        if (ec != std::errc() || p != value.data() + value.size())
            return head + "stored as the int " + std::to_string(i1) + ", which " + Quote(value) + " is not";
        if (want != i1) return head + "expected " + value + ", stored " + std::to_string(i1);
        return "";
    }
    const float f1 = PlayerPrefs::GetFloat(key, -1.0f), f2 = PlayerPrefs::GetFloat(key, 1.0f);
    if (f1 == f2) {
        char* end = nullptr;
        const float want = std::strtof(value.c_str(), &end);
        char stored[48];
        // Nine significant digits are enough to tell any two floats apart.
        std::snprintf(stored, sizeof stored, "%.9g", double(f1));
        if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(want))
            return head + "stored as the float " + stored + ", which " + Quote(value) + " is not";
        if (!(std::fabs(want - f1) <= kPrefFloatTolerance))
            return head + "expected " + value + ", stored " + stored;
        return "";
    }
    // Neither pair of reads agreed, so the key is taken as a string, and the text must match
    // exactly, with no tolerance for case or spaces.
    const std::string s = PlayerPrefs::GetString(key, "");
    if (s != value) return head + "expected " + Quote(value) + ", stored " + Quote(s);
    return "";
}

}  // namespace app
