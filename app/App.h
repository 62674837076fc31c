#pragma once
// Boots the game: one engine with every module installed, the game last, then the start scene.
// main() and the scene-test fixture both boot through this class, so a test runs the same engine
// the player gets (headless).
#include <memory>
#include <string>

#include "app/BackgroundWatch.h"
#include "app/Options.h"
#include "app/QuitSignals.h"
#include "engine/core/Engine.h"

namespace app {

class App {
public:
    explicit App(Options options);
    ~App();  // tears the engine down (objects, routines, systems) and closes the log file
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Creates the engine and installs the modules:
    //   log file, random seed, ScreenLocator::Clear(), then Prefs, Resources, Tween, Physics,
    //   Render, Ui, Audio, Animation and finally the game; then the background watch.
    // False (with the reason in error()) when the log file cannot be opened or Boot ran already.
    bool Boot();
    // Loads a scene at once, outside the frame. A scene that cannot be built is logged
    // ("App: the scene "NAME" could not be loaded"), error() says the same, and false is returned;
    // the engine keeps running.
    bool LoadScene(const std::string& name);
    // The scene of --scene (default "Home"). While the build has no home screen, a start at the
    // default opens level 1 instead, so ./play.sh always shows something playable.
    // main() ends the run when this fails: a game without its first scene has nothing to show.
    bool LoadStartScene();

    // A player is at the screen: a window, and no script, screenshot or frame limit driving it.
    bool interactive() const;
    // Shows text in a message box over the game window, for a player who started the game from
    // a desktop and sees no terminal. Does nothing unless interactive() and the window is open,
    // so a test or a CI run never waits on a modal box.
    void ShowError(const std::string& text);

    // A quit signal asks this engine to quit; the engine is taken back before it goes.
    void AttachQuitSignals(QuitSignals& signals);

    engine::Engine& engine() { return *engine_; }
    bool booted() const { return engine_ != nullptr; }
    const Options& options() const { return options_; }
    const std::string& error() const { return error_; }
    uint64_t seed() const { return seed_; }  // the seed in use (the clock's when none was given)
    size_t logStart() const { return logStart_; }  // log lines before this one came before Boot

private:
    Options options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<BackgroundWatch> backgroundWatch_;
    QuitSignals* quitSignals_ = nullptr;
    std::string error_;
    uint64_t seed_ = 0;
    size_t logStart_ = 0;
    bool logFileOpen_ = false;
};

}  // namespace app
