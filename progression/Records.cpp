/*
 * Compares a win with the stored records of its level and mode, writes what improved and words a
 * record for display. The three values are judged separately, so a record may combine different
 * wins.
 */
#include "progression/Records.h"

#include <cmath>

#include "dialogs/DialogLoader.h"
#include "engine/prefs/PlayerPrefs.h"
#include "progression/PrefKeys.h"

using engine::PlayerPrefs;

namespace Records {

const char* ModeName(LIMIT mode) { return mode == LIMIT::arcade ? "arcade" : "time"; }

LevelRecord Read(int level, LIMIT mode) {
    const std::string m = ModeName(mode);
    return {PlayerPrefs::GetInt(PrefKeys::bestscore(level, m), 0),
            PlayerPrefs::GetInt(PrefKeys::fewestarrows(level, m), 0),
            PlayerPrefs::GetInt(PrefKeys::fastesttime(level, m), 0)};
}

RecordNews Store(int level, LIMIT mode, const LevelRecord& win) {
    const std::string m = ModeName(mode);
    // Read before any write, since the news compares with the old values. With 230 points, 4
    // arrows and 42 s stored, a win of 210, 3 and 50 s stores only the 3 arrows.
    const LevelRecord old = Read(level, mode);
    RecordNews news;
    // A stored 0 arrows or seconds is no record yet (a win shoots at least one arrow).
    news.score = !old.won() || win.score > old.score;
    news.arrows = win.arrows > 0 && (old.arrows <= 0 || win.arrows < old.arrows);
    news.seconds = win.seconds > 0 && (old.seconds <= 0 || win.seconds < old.seconds);
    PlayerPrefs::Batch batch;
    if (news.score) PlayerPrefs::SetInt(PrefKeys::bestscore(level, m), win.score);
    if (news.arrows) PlayerPrefs::SetInt(PrefKeys::fewestarrows(level, m), win.arrows);
    if (news.seconds) PlayerPrefs::SetInt(PrefKeys::fastesttime(level, m), win.seconds);
    return news;
}

int WholeSeconds(float playSeconds) {
    // A hair over a whole second from the frame clock still counts as that second.
    const int s = int(std::ceil(playSeconds - 1e-3f));
    return s < 1 ? 1 : s;
}

std::string Describe(const LevelRecord& record) {
    if (!record.won()) return "no win yet";
    std::string text = std::to_string(record.score) + " points \u00B7 " + std::to_string(record.arrows) +
                       (record.arrows == 1 ? " arrow" : " arrows");
    // A record without a time leaves that part out instead of showing zero.
    if (record.seconds > 0) text += " \u00B7 " + DialogLoader::timeString(record.seconds);
    return text;
}

}  // namespace Records
