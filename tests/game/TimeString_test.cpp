// Seconds shown as minutes and seconds.
#include <gtest/gtest.h>

#include "dialogs/DialogLoader.h"

namespace {

TEST(TimeString, MinutesAndSecondsWithLeadingZeros) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes get a leading zero below 600 s (ten minutes); seconds when 9 or less.
    for (Case c : {Case{0, "00:00"}, Case{9, "00:09"}, Case{10, "00:10"}, Case{59, "00:59"}, Case{60, "01:00"},
                   Case{75, "01:15"}, Case{599, "09:59"}, Case{600, "10:00"}, Case{3600, "60:00"},
                   Case{6000, "100:00"}})
        EXPECT_EQ(DialogLoader::timeString(c.seconds), c.text) << c.seconds;
}

}  // namespace
