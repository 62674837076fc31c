#pragma once
// The sound libraries' own messages go into the game's log instead of straight to stderr: SDL's
// log output (SDL_LogSetOutputFunction) for the whole run as "SDL: ..." lines, and, while a
// device is being opened, ALSA's error prints (its snd_lib_error_set_handler, reached through the
// libasound SDL loads itself). Without a sound card ALSA prints a screenful on every start; those
// messages are held, and the open says in one line of its own what came of it.
#include <string>
#include <vector>

namespace engine {

class SoundLibraryLog {
public:
    // Routes SDL's log; later calls do nothing. Safe from any thread.
    static void Install();
    // From here until EndHolding, the libraries' messages (ALSA's included) are kept back rather
    // than logged or printed.
    static void BeginHolding();
    // The messages kept back since BeginHolding, oldest first; they are not logged. ALSA prints
    // its own again afterwards.
    static std::vector<std::string> EndHolding();
};

}  // namespace engine
