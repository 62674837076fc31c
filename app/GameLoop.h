#pragma once
// The frame loop of the game process, after boot and the start scene:
//   with a script  the script runs; then --screenshot (if given) is taken
//   without one    frames run until the game quits or --max-frames is reached; with
//                  --screenshot the run ends once the shot of the second frame is written
// Each frame advances by --fixed-dt, or by the real time elapsed (capped at 0.1 s).
// Returns the process exit status (CommandLine.h).
#include "app/App.h"
#include "app/Script.h"

namespace app {

int RunGame(App& app, const Script* script);

// A headless run on the real clock keeps to 60 frames a second (there is no vsync to do it).
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

// Frames run before --screenshot asks for the picture: the first frame has drawn by then.
constexpr int kFramesBeforeScreenshot = 2;

}  // namespace app
