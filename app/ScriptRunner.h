#pragma once
// Runs a parsed script against a booted engine through a FrameDriver.
//
// Outcomes: every command done, or `quit` -> Passed. A failed expectation, an `until` that times
// out, a tap on an object that is not there or not on screen, a screenshot that cannot be taken,
// the game quitting or the frame limit being reached before the script ends -> Failed, with the
// reason as "FILE:LINE: ..." (also logged as an error line "Script: FILE:LINE: ...").
//
// expect-pref KEY VALUE matches by the kind the key is stored with:
//   an int      VALUE must be a whole number equal to it
//   a float     VALUE must be a number within 0.0001 of it
//   a string    VALUE must be exactly the same text
//   absent      fails ("KEY is not stored")
#include <string>

#include "app/FrameDriver.h"
#include "app/Script.h"

namespace app {

struct ScriptOutcome {
    bool passed = false;
    int failedLine = 0;   // 0 when passed
    std::string message;  // "FILE:LINE: reason" when failed
};

// Screenshots wait at most this many frames to be written.
constexpr int kScreenshotFrames = 10;

// Takes a screenshot of the next rendered frame and runs frames until it is written. False, with
// the reason, when there is no window or it never gets written.
bool TakeScreenshot(FrameDriver& driver, const std::string& path, std::string* why);

class ScriptRunner {
public:
    ScriptRunner(FrameDriver& driver, const Script& script) : driver_(driver), script_(script) {}
    ScriptOutcome Run();

private:
    // Empty when the command passed, else the reason.
    std::string Execute(const ScriptCommand& c, bool& quit);
    std::string ExpectPref(const std::string& key, const std::string& value);

    FrameDriver& driver_;
    const Script& script_;
};

}  // namespace app
