// The game process: command line, boot, start scene, frame loop. Exit status 0 on a normal end
// or a passed script, 1 on a failed script or screenshot, 2 on a bad command line, 3 when the
// start scene cannot be loaded.
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/GameLoop.h"
#include "app/QuitSignals.h"
#include "app/Script.h"
#include "engine/core/StartupTrace.h"

int main(int argc, char** argv) {
    engine::StartupTrace::Mark("main");
    app::CommandLineResult cl = app::ParseCommandLine(argc, argv);
    if (!cl.ok) {
        std::fprintf(stderr, "quiverfall: %s\n\n%s", cl.error.c_str(), app::UsageText().c_str());
        return app::kExitBadCommandLine;
    }
    if (cl.options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return app::kExitOk;
    }

    // The whole script is read before anything boots, so a typo fails at once.
    std::optional<app::Script> script;
    if (!cl.options.script.empty()) {
        app::ScriptParseResult parsed = app::LoadScript(cl.options.script);
        if (!parsed.ok) {
            std::fprintf(stderr, "quiverfall: %s\n", parsed.error.c_str());
            return parsed.unreadable ? app::kExitBadCommandLine : app::kExitScriptFailed;
        }
        script = std::move(parsed.script);
    }

    // Before anything starts SDL, which would put its own signal handlers in.
    app::QuitSignals quitSignals;
    int status = app::kExitOk;
    // Nothing in the game throws on purpose; should a library do it anyway, the run ends with a
    // message instead of an abort.
    try {
        app::App game(cl.options);
        if (!game.Boot()) {
            std::fprintf(stderr, "quiverfall: %s\n", game.error().c_str());
            return app::kExitBadCommandLine;
        }
        game.AttachQuitSignals(quitSignals);
        if (!game.LoadStartScene()) {
            // The log has the line already; a player who started the game from a desktop sees
            // the box, a terminal or a test sees stderr and the status.
            std::fprintf(stderr, "quiverfall: %s\n", game.error().c_str());
            game.ShowError("The game cannot start: " + game.error() + ".");
            status = app::kExitStartFailed;
        } else {
            status = app::RunGame(game, script ? &*script : nullptr);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quiverfall: stopped by an unexpected error: %s\n", e.what());
        status = app::kExitScriptFailed;
    } catch (...) {
        std::fprintf(stderr, "quiverfall: stopped by an unexpected error\n");
        status = app::kExitScriptFailed;
    }
    SDL_Quit();
    return status;
}
