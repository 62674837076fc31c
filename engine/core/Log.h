#pragma once
// The platform debug log. Every fixed log text of the game goes through here: it is the contract
// that scripts (`until`, `expect-log`) and tests read. Lines go to stderr, to an optional file
// (--log FILE) and to an in-memory capture that tests inspect.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    // Writes one line. Safe from any thread; the capture keeps lines in arrival order.
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);

    static bool OpenFile(const std::string& path);  // false when the file cannot be opened
    static void CloseFile();
    static void SetEcho(bool toStderr);             // stderr echo, on by default

    // In-memory capture, always on: tests and the script runner read it.
    static std::vector<std::string> Lines();
    static size_t LineCount();
    static std::string LineAt(size_t index);
    static bool Contains(std::string_view text, size_t fromLine = 0);  // a line containing text
    static std::vector<std::string> ErrorsSince(size_t fromLine = 0);   // the lines logged as errors
    static void ClearCapture();

    // A value read from a file, shortened for an error text: at most maxBytes bytes (never
    // splitting a UTF-8 character), followed by "..." when something was cut.
    static std::string Excerpt(std::string_view value, size_t maxBytes = 60);

private:
    static void Write(char level, std::string_view line);
};

}  // namespace engine
