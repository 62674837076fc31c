#pragma once
// Where a launch's time goes, for whoever tunes the start-up: with QF_STARTUP_TRACE set, each
// Mark prints one line to stderr with the milliseconds since the launch (the T0_US stamp of the
// floor's t0exec when present, else the first mark) and since the previous mark:
//   startup-trace   84.21 ms  (+ 12.03)  window: created   mono=23394.306420
// Marks are taken until the first few frames are presented (Frame reports each), then tracing
// ends by itself; without the variable a mark costs one branch.
namespace engine::StartupTrace {

bool Enabled();
void Mark(const char* phase);
// A presented frame: frames 1..kFrames are marked, after which tracing stops.
void FramePresented();
constexpr int kFrames = 4;

}  // namespace engine::StartupTrace
