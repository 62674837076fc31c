#pragma once
// The run's first presented frame, for work that should not compete with it: the sound device and
// the libraries opened while the game runs (engine/core/LateLibrary.h) load after it, as loading a
// library holds the loader's lock that the GL driver's shader compiler takes on that frame.
// Process-wide: once a frame was presented, later engines (tests) never wait.
#include <chrono>

namespace engine::FirstFrame {

// The renderer, after each presented frame (only the first counts).
void Presented();
bool presented();
// Any thread: waits for the first presented frame, at most `max`; true when it came.
bool WaitFor(std::chrono::milliseconds max);

}  // namespace engine::FirstFrame
