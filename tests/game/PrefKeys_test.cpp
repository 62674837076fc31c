// The store's keys and what each reads while absent: stored progress from earlier runs relies on
// the names, and a fresh install on the absent values.
#include <gtest/gtest.h>

#include <variant>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "progression/PrefKeys.h"

namespace {

using engine::PlayerPrefs;

struct KeyCase {
    std::variant<PrefKeys::IntKey, PrefKeys::FloatKey> key;
    const char* name;
    float absent;
};

const KeyCase kKeys[] = {
    {PrefKeys::ApplicationsLaunched, "ApplicationsLaunched", 0},
    {PrefKeys::gems, "gems", 0},
    {PrefKeys::versioncode, "versioncode", 0},
    {PrefKeys::currentlevel, "currentlevel", 0},
    {PrefKeys::lastplayedlevel, "lastplayedlevel", 1},
    {PrefKeys::music, "music", 1},
    {PrefKeys::sound, "sound", 1},
    {PrefKeys::volume, "volume", 1.0f},
    {PrefKeys::enableSpin, "enableSpin", 1},
    {PrefKeys::nextadsin, "nextadsin", 0},
    {PrefKeys::enableUpdateDialog, "enableUpdateDialog", 0},
    {PrefKeys::ServerDateTimeUpdateDialog, "ServerDateTimeUpdateDialog", 0},
    {PrefKeys::nextadsinUpdateDialog, "nextadsinUpdateDialog", 0},
    {PrefKeys::ShotTrace, "ShotTrace", 0},
    {PrefKeys::AimSensitivity, "AimSensitivity", 1.0f},
    {PrefKeys::LeftHanded, "LeftHanded", 0},
    {PrefKeys::ColourSafeRings, "ColourSafeRings", 0},
    {PrefKeys::ReducedMotion, "ReducedMotion", 0},
    {PrefKeys::DrawZoom, "DrawZoom", 1},
    {PrefKeys::HitCard, "HitCard", 1},
};

class PrefKeyTable : public ::testing::Test {
protected:
    void SetUp() override { engine::PrefStore::CloseGlobal(); }  // a fresh store in memory
    void TearDown() override { engine::PrefStore::CloseGlobal(); }
};

// A value unlike every absent one, stored under the key; Read gives it back.
float StoreOther(const PrefKeys::IntKey& key) {
    PlayerPrefs::SetInt(key, 7);
    return 7;
}
float StoreOther(const PrefKeys::FloatKey& key) {
    PlayerPrefs::SetFloat(key, 0.25f);
    return 0.25f;
}

TEST_F(PrefKeyTable, EachKeyReadsItsAbsentValueUntilStored) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        std::visit(
            [&](const auto& key) {
                EXPECT_EQ(std::string(key), c.name);
                EXPECT_FLOAT_EQ(float(PrefKeys::Read(key)), c.absent);
                const float stored = StoreOther(key);
                EXPECT_FLOAT_EQ(float(PrefKeys::Read(key)), stored);
            },
            c.key);
    }
}

}  // namespace
