/*
 * Sends each log line to memory, and optionally to stderr and a file, under one mutex held by a
 * single shared state. The capture grows until ClearCapture(); a caller can note LineCount() and
 * pass it later as fromLine to search only newer lines.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    // Must stay the same length as lines, since ErrorsSince() uses one index for both.
    std::vector<char> levels;  // beside lines: 'I', 'W' or 'E'
    FILE* file = nullptr;
    bool echo = true;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(char level, std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.emplace_back(line);
    s.levels.push_back(level);
    if (s.echo) {
        if (level == 'I') std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
        else std::fprintf(stderr, "[%c] %.*s\n", level, int(line.size()), line.data());
    }
    if (s.file) {
        // The explicit length is needed because a string_view may lack a terminating zero.
        std::fprintf(s.file, "%.*s\n", int(line.size()), line.data());
        // Flushed per line, so lines already written survive a crash of the process.
        std::fflush(s.file);
    }
}

std::string Log::Excerpt(std::string_view value, size_t maxBytes) {
    if (value.size() <= maxBytes) return std::string(value);
    // Steps back while the first byte to be dropped is a continuation byte. With maxBytes 4,
    // "abcé" has 5 bytes and byte 4 is the second half of é, so cut falls to 3 and the result is
    // "abc...". The dots come on top of maxBytes.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
    return std::string(value.substr(0, cut)) + "...";
}

void Log::Info(std::string_view line) { Write('I', line); }
void Log::Warning(std::string_view line) { Write('W', line); }
void Log::Error(std::string_view line) { Write('E', line); }

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // Mode "w" empties an existing file. The previous log file is already closed, so a failed open
    // leaves no file output.
    s.file = std::fopen(path.c_str(), "w");
    return s.file != nullptr;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetEcho(bool toStderr) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = toStderr;
}

std::vector<std::string> Log::Lines() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.lines;
}

size_t Log::LineCount() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.lines.size();
}

std::string Log::LineAt(size_t index) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return index < s.lines.size() ? s.lines[index] : std::string();
}

bool Log::Contains(std::string_view text, size_t fromLine) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (size_t i = fromLine; i < s.lines.size(); ++i)
        if (s.lines[i].find(text) != std::string::npos) return true;
    return false;
}

// Restarts indices at 0, so a LineCount() taken earlier no longer marks the same place.
void Log::ClearCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    s.levels.clear();
}

std::vector<std::string> Log::ErrorsSince(size_t fromLine) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    for (size_t i = fromLine; i < s.lines.size(); ++i)
        if (s.levels[i] == 'E') out.push_back(s.lines[i]);
    return out;
}

}  // namespace engine
