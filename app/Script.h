#pragma once
// Automation scripts (--script FILE): one command a line; a '#' at the start of a line or after
// a space or tab starts a comment; blank lines are skipped.
//
//   wait S                 run S seconds of frame time
//   frames N               run N frames
//   tap NAME               press and release at the centre of the first active object NAME
//   press NAME | press X Y pointer down on an object, or at window pixels (bottom-left origin)
//   move DX DY [FRAMES]    move the pointer by DX, DY pixels (Y up) over FRAMES frames (1)
//   release                pointer up where the pointer is
//   key back               the back key
//   until TEXT [S]         run until a log line contains TEXT; fail after S seconds (10)
//   expect-log TEXT        a line logged since the start of the run contains TEXT
//   expect-pref KEY VALUE  the stored preference KEY equals VALUE (see ScriptRunner.h)
//   screenshot FILE        write a PNG of the next rendered frame
//   input touch|mouse      from here on press, move, release, tap and key back reach the window
//                          as a phone's finger and back key (SDL finger and key events through
//                          the event queue; needs a window); mouse (the default) injects them
//   lose-context BEFORE AFTER  draws the scene as it stands into BEFORE, drops the GL context and
//                          makes a new one (a phone's lost surface), draws it again into AFTER
//   quit                   end the script successfully
//
// NAME, TEXT, VALUE and FILE are the rest of the line as written (up to a comment, outer spaces
// trimmed; quotes inside are kept: expect-log the scene "Map" was loaded). One that starts with
// '"' is a quoted text instead, where \" is a quote and \\ a backslash: that is how a text keeps
// outer spaces or a " #", and how a text ending in a number is told from its time-out
// (until "Level 3" 20). KEY is one word or a quoted text.
// The whole file is parsed before anything runs; the first bad line is reported as FILE:LINE.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace app {

enum class ScriptOp { Wait, Frames, Tap, PressName, PressAt, Move, Release, KeyBack, Until, ExpectLog, ExpectPref, Screenshot,
                      InputTouch, InputMouse, LoseContext, Quit };

struct ScriptCommand {
    ScriptOp op = ScriptOp::Quit;
    int line = 0;          // 1-based line in the file
    std::string text;      // NAME, TEXT, KEY, FILE
    std::string value;     // VALUE of expect-pref
    glm::vec2 vec{0};      // X Y of press, DX DY of move
    double seconds = 0;    // wait S, until ... S
    uint64_t count = 0;    // frames N, move ... FRAMES
};

struct Script {
    std::string file;  // the name used in messages
    std::vector<ScriptCommand> commands;
};

struct ScriptParseResult {
    bool ok = false;
    std::string error;       // "FILE:LINE: reason"
    bool unreadable = false; // the file itself could not be read (a command-line error)
    Script script;
};

// Default time-out of `until`, in seconds of frame time.
constexpr double kDefaultUntilSeconds = 10.0;

ScriptParseResult ParseScript(std::string_view source, const std::string& fileName);
// Reads and parses a file; an unreadable file (or a folder) is an error naming it.
ScriptParseResult LoadScript(const std::string& path);

}  // namespace app
