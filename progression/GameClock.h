#pragma once
// The device clock as the game reads it (a test may put in its own), and the game's unit of every
// stored time: whole seconds since 1970-01-01 UTC, truncated, as a signed 32-bit value.
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

class GameClock {
public:
    using DateTime = std::chrono::system_clock::time_point;

    static DateTime Now() { return Override() ? Override()() : std::chrono::system_clock::now(); }
    // Empty: the device clock again.
    static void SetClock(std::function<DateTime()> clock) { Override() = std::move(clock); }

    static int32_t DateTimeToUnixTimestamp(DateTime dateTime) {
        // Truncated toward zero, as a cast of the seconds would.
        auto secs = std::chrono::duration_cast<std::chrono::seconds>(dateTime.time_since_epoch()).count();
        return static_cast<int32_t>(secs);
    }
    static DateTime UnixTimeStampToDateTime(int32_t unixTimeStamp) { return DateTime(std::chrono::seconds(unixTimeStamp)); }
    // Now() as a Unix timestamp.
    static int32_t NowUnix() { return DateTimeToUnixTimestamp(Now()); }

private:
    static std::function<DateTime()>& Override() {
        static std::function<DateTime()> clock;
        return clock;
    }
};
