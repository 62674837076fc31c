/*
 * Runs the booted game to its end, driven by a script, by free-running frames or just long enough
 * for a screenshot, and turns the outcome into an exit status.
 */
#include "app/GameLoop.h"

#include "app/CommandLine.h"
#include "app/FrameDriver.h"
#include "app/ScriptRunner.h"
#include "engine/core/Log.h"

namespace app {

int RunGame(App& app, const Script* script) {
    const Options& o = app.options();
    FrameDriver driver(app.engine(), o.engine.fixedDt, o.maxFrames);
    // Lines logged during boot and the first scene's load count as this run's, so a script can
    // expect them.
    driver.SetLogStart(app.logStart());
    if (o.engine.headless) driver.SetPacing(kHeadlessFrameSeconds);

    if (script) {
        ScriptOutcome outcome = ScriptRunner(driver, *script).Run();
        if (!outcome.passed) return kExitScriptFailed;
    } else if (o.screenshot.empty()) {
        while (driver.Frame()) {
        }
        return kExitOk;
    } else {
        driver.Frames(kFramesBeforeScreenshot);
    }

    if (!o.screenshot.empty()) {
        std::string why;
        if (!TakeScreenshot(driver, o.screenshot, &why)) {
            engine::Log::Error("App: " + why);
            return kExitScriptFailed;
        }
        engine::Log::Info("App: screenshot written to " + o.screenshot);
    }
    return kExitOk;
}

}  // namespace app
