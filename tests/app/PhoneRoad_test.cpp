// The phone's paths through the real game binary in a real window: the road from the home screen
// to a won level 1 played by finger (SDL finger events and the Android back key pushed through
// the window's event queue), on a desktop OpenGL 3.3 context and on OpenGL ES 3.0. On the way the
// map's scroll is dragged, a finger leaves the window mid-aim (which lets go of the bow), and the
// GL context is lost mid-level: the picture drawn on the new context must match the one before.
// The pictures of both contexts at the same moments must agree.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/net/ImageDecoder.h"
#include "support/Files.h"
#include "support/RoadScript.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

// Share of pixels whose channels differ by more than `tolerance` between two pictures.
double ShareDiffering(const fs::path& a, const fs::path& b, int tolerance, std::string* why) {
    engine::DecodedImage pa = engine::ImageDecoder::Decode(ReadFile(a));
    engine::DecodedImage pb = engine::ImageDecoder::Decode(ReadFile(b));
    if (!pa.ok() || !pb.ok() || pa.width != pb.width || pa.height != pb.height) {
        *why = "cannot compare " + a.string() + " and " + b.string();
        return 1.0;
    }
    size_t differ = 0;
    for (size_t i = 0; i < pa.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(pa.rgba[i + c]) - int(pb.rgba[i + c])) > tolerance) {
                ++differ;
                break;
            }
    return double(differ) / double(pa.rgba.size() / 4);
}

class PhoneRoad : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("qf-phone-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        ASSERT_EQ(std::system("command -v xvfb-run >/dev/null"), 0) << "xvfb-run is not installed";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path At(const std::string& gl, const std::string& name) const { return dir_ / (gl + "-" + name); }

    // Plays the finger road on one kind of context; the exit status (-1 for a crash).
    int Play(const std::string& gl) {
        const std::string onTheMap =
            "wait 1.5\n"
            "screenshot " + At(gl, "map.png").string() + "\n"
            "press 320 150\n"
            "move 0 -120 10\n"  // the map's scroll follows the finger while it is held
            "screenshot " + At(gl, "map-dragged.png").string() + "\n"
            "move 0 120 10\n"  // and back before it lets go
            "wait 0.3\n"
            "release\n";
        const std::string inTheLevel =
            "lose-context " + At(gl, "before.png").string() + " " + At(gl, "after.png").string() + "\n"
            // An arrow drawn, then the finger slides off the bottom of the screen: the bow shoots.
            "press hitArea\n"
            "frames 18\n"
            "move 0 -400 2\n"
            "until \"Arrow \" 8\n"
            "wait 3\n";
        std::ofstream(dir_ / (gl + ".txt")) << "input touch\n"
                                            << testsupport::RoadToTheWin("arcade", onTheMap, inTheLevel)
                                            << "wait 1\n"
                                            << "key back\n"  // the Android back key: the exit dialog
                                            << "until \"Status : gameWin\" 1\n"
                                            << "wait 0.5\n"
                                            << "tap No\n";
        const std::string binary = std::string(QF_BINARY_DIR) + "/quiverfall";
        // A display of its own: a window of another test opened on a shared one would take the
        // focus, and the game's clock stops while it is unfocused.
        std::string cmd = "timeout 280 xvfb-run -a -s '-screen 0 1280x720x24' '" + binary + "' --fixed-dt 0.0166667 --seed 1 --ads fill=0 "
                          "--feeds-base http://127.0.0.1:9 --window 640x360 --gl " + gl +
                          " --prefs '" + (dir_ / (gl + ".sqlite")).string() + "' --log '" + log(gl).string() +
                          "' --script '" + (dir_ / (gl + ".txt")).string() + "' --max-frames 8000 >'" +
                          (dir_ / (gl + ".out")).string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        if (status == -1 || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    fs::path log(const std::string& gl) const { return dir_ / (gl + ".log"); }
    std::string Why(const std::string& gl) const {
        std::string l = ReadFile(log(gl));
        if (l.size() > 20000) l = "[...]" + l.substr(l.size() - 20000);
        return "\n--- output:\n" + ReadFile(dir_ / (gl + ".out")) + "\n--- log:\n" + l;
    }

    fs::path dir_;
};

TEST_F(PhoneRoad, AFingerWinsLevelOneOnBothContextsThroughALostContextAndThePicturesAgree) {
    for (const std::string gl : {"core", "es"}) {
        SCOPED_TRACE(gl);
        ASSERT_EQ(Play(gl), 0) << Why(gl);
        const std::string l = ReadFile(log(gl));
        EXPECT_NE(l.find(gl == "es" ? "OpenGL ES 3" : "Window: "), std::string::npos) << "the context asked for";
        EXPECT_NE(l.find("Level 1 won:"), std::string::npos);
        EXPECT_NE(l.find("Renderer: every GPU object built again on the new context"), std::string::npos);
        std::string why;
        // The same scene drawn again on a new context: the same picture.
        EXPECT_LT(ShareDiffering(At(gl, "before.png"), At(gl, "after.png"), 2, &why), 0.001) << why;
        // The finger's drag moved the map.
        EXPECT_GT(ShareDiffering(At(gl, "map.png"), At(gl, "map-dragged.png"), 8, &why), 0.05) << why;
    }
    // Both contexts draw the same moments alike, within what rasterisers may round differently.
    for (const char* shot : {"map.png", "before.png"}) {
        std::string why;
        EXPECT_LT(ShareDiffering(At("core", shot), At("es", shot), 6, &why), 0.01) << shot << why;
    }
}

}  // namespace
