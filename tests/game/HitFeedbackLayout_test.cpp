// Where the points of a hit and the centre badge start, for hits anywhere on the canvas at the
// three window shapes (16:9, 20:9 and 4:3 canvases): their whole rise stays inside the canvas,
// clear of the HUD's top band and bottom bar, and the two never meet.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/HitFeedback.h"
#include "support/UiRects.h"

namespace {
using engine::UiRect;
using qf::Inside;
using qf::Meet;
using qf::Str;

struct PlaceCase {
    const char* label;
    glm::vec2 canvas;
    glm::vec2 hit;  // share of the half canvas, -1..1
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.label; }

class PopUpLayout : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PopUpLayout, TheWholeRiseStaysInsideAndApart) {
    const PlaceCase& c = GetParam();
    const HitFeedback::Sizes sz;
    const glm::vec2 half = c.canvas * 0.5f;
    HitFeedback::Layout l = HitFeedback::Place(c.hit * half, c.canvas, true, sz);
    const UiRect room = UiRect::FromMinMax(-half + glm::vec2(HitFeedback::kSideClear, HitFeedback::kBottomClear),
                                           half - glm::vec2(HitFeedback::kSideClear, HitFeedback::kTopClear));
    for (float t : {0.0f, 0.5f, 1.0f}) {
        UiRect s = UiRect::FromMinMax(l.score - sz.score * 0.5f, l.score + sz.score * 0.5f);
        s.y += sz.scoreRise * t;
        UiRect b = UiRect::FromMinMax(l.bonus - sz.bonus * 0.5f, l.bonus + sz.bonus * 0.5f);
        b.y += sz.bonusRise * t;
        EXPECT_TRUE(Inside(s, room, 0.01f)) << "points at " << t << ": " << Str(s);
        EXPECT_TRUE(Inside(b, room, 0.01f)) << "badge at " << t << ": " << Str(b);
        EXPECT_FALSE(Meet(s, b, 0.01f)) << "at " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hits, PopUpLayout,
    ::testing::Values(PlaceCase{"Wide_centre", {1280, 720}, {0, 0}}, PlaceCase{"Wide_right_edge", {1280, 720}, {1, 0}},
                      PlaceCase{"Wide_left_edge", {1280, 720}, {-1, 0}}, PlaceCase{"Wide_top", {1280, 720}, {0.2f, 1}},
                      PlaceCase{"Wide_bottom_right", {1280, 720}, {0.95f, -1}},
                      PlaceCase{"Long_top_right", {1431, 644}, {1, 1}}, PlaceCase{"Long_bottom_left", {1431, 644}, {-1, -1}},
                      PlaceCase{"Square_top_left", {1108, 831}, {-1, 1}}, PlaceCase{"Square_right", {1108, 831}, {0.9f, 0.1f}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
