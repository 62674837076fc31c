// The wind's drift by speed band, direction and bow pattern.
#include <gtest/gtest.h>

#include "gameplay/WindTable.h"
#include "support/CaseName.h"

namespace {

// Checks how a wind speed, a direction and a bow pattern become an offset of the arrow. The
// pattern gives a drift step, Build fills the x and y curves for the direction, and Band picks the
// entry for the speed. In the expected rows x is 0 or ±band × step, and y is 5.6 with band × step
// added, subtracted or left out.
struct WindCase {
    const char* what;
    float speed;
    int pattern;  // 1..5 in use
    AirMode dir;
    float x, y;
};
void PrintTo(const WindCase& c, std::ostream* os) { *os << c.what; }

class WindDrift : public ::testing::TestWithParam<WindCase> {};

TEST_P(WindDrift, OffsetOfTheBand) {
    const WindCase& c = GetParam();
    // Patterns 4 and 5 set none of the three flags, so the step is 0 and their rows stay at x 0, y
    // 5.6.
    float step = WindTable::DriftStep(c.pattern == 1, c.pattern == 2, c.pattern == 3);
    WindTable::Curve xs{}, ys{};
    ASSERT_TRUE(WindTable::Build(int(c.dir), step, xs, ys));
    int band = WindTable::Band(c.speed);
    // Band gives -1 for speeds below 10; cast to size_t, that would index far outside the curves,
    // so the test stops here first.
    ASSERT_GE(band, 0);
    EXPECT_NEAR(xs[size_t(band)], c.x, 1e-4) << c.what;
    EXPECT_NEAR(ys[size_t(band)], c.y, 1e-4) << c.what;
}

// Worked row: 250 is band 16 and pattern 2 steps by 0.2, so right_bottom moves x to -3.2 and y to
// 5.6 + 3.2 = 8.8.
INSTANTIATE_TEST_SUITE_P(
    Bands, WindDrift,
    ::testing::Values(
        WindCase{"50.5 is band 1, pattern 1, from the left", 50.5f, 1, AirMode::left, 0.3f, 5.6f},
        WindCase{"50.5 from the top sinks the arrow", 50.5f, 1, AirMode::top, 0.0f, 5.3f},
        WindCase{"200+ is band 16, pattern 2, right_bottom", 250.0f, 2, AirMode::right_bottom, -3.2f, 8.8f},
        WindCase{"exactly 200 is band 16", 200.0f, 3, AirMode::left_top, 1.6f, 4.0f},
        WindCase{"pattern 4 never drifts", 150.0f, 4, AirMode::left_bottom, 0.0f, 5.6f},
        WindCase{"pattern 5 never drifts", 199.0f, 5, AirMode::right, 0.0f, 5.6f},
        WindCase{"59.99 is still band 1", 59.99f, 1, AirMode::right_top, -0.3f, 5.3f},
        WindCase{"60 is band 2", 60.0f, 1, AirMode::right_top, -0.6f, 5.0f}),
    [](const auto& info) { return qf::CaseName(info.param.what); });

TEST(WindTable, BandsAndBoardText) {
    EXPECT_EQ(WindTable::Band(9.99f), -1);
    EXPECT_EQ(WindTable::Band(10.0f), 0);
    EXPECT_EQ(WindTable::Band(49.9f), 0);
    EXPECT_EQ(WindTable::Band(50.0f), 1);
    EXPECT_EQ(WindTable::Band(199.9f), 15);
    // The fraction is cut off, not rounded: 73.62 shows as 73.
    EXPECT_EQ(WindTable::BoardText(73.62f), "73km/h");
    EXPECT_EQ(WindTable::BoardText(120.9f), "120km/h");
    EXPECT_EQ(WindTable::BoardText(100.0f), "100km/h");
    // Later pattern flags win among 1..3; 4 and 5 are not tested.
    EXPECT_FLOAT_EQ(WindTable::DriftStep(true, true, false), 0.2f);
    EXPECT_FLOAT_EQ(WindTable::DriftStep(false, false, false), 0.0f);
    float z, w;
    // Directions run from 0 to 6, so 7 is the first one refused.
    EXPECT_FALSE(WindTable::IndicatorTurn(7, z, w));
    ASSERT_TRUE(WindTable::IndicatorTurn(int(AirMode::right_bottom), z, w));
    EXPECT_FLOAT_EQ(z, -0.8191521f);
}

}  // namespace
