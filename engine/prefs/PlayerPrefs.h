#pragma once
// The persistent preference store of the game: text keys to 32-bit ints, 32-bit floats and
// strings. Every write is committed before it returns (a Batch's writes when it ends); there is
// no save step.
//
// A static facade over PrefStore::Global(): the file opened by InstallPrefs (or by
// PrefStore::OpenGlobal in tests). Before any file is open the values live in memory, so calls
// made that early work and never crash. A read of an absent key, or of a key stored as another
// type, gives the default. Main thread.
#include <string>

#include "engine/prefs/PrefStore.h"

namespace engine {

class PlayerPrefs {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    // Keys for the engine's own settings (window size): a namespace no game key can reach.
    // The key is "\x01engine/" + name; game keys are printable text and never start with the
    // control character U+0001.
    static std::string EngineKey(const std::string& name);

    // The values one event changes are set inside a Batch: nothing is written while it lives, and
    // when it ends they are committed together, so a kill leaves all of them or none.
    //   { PlayerPrefs::Batch win; PlayerPrefs::SetInt("currentlevel", 3); PlayerPrefs::SetInt(...); }
    class Batch {
    public:
        Batch() : batch_(PrefStore::Global()) {}

    private:
        PrefStore::Batch batch_;
    };
};

}  // namespace engine
