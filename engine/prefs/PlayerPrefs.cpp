/*
 * Hands each call to the global store, fetched anew every time, so a store opened or closed
 * between calls is never reached through a stale reference.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <cstdint>

#include "engine/prefs/PrefStore.h"

namespace engine {

static_assert(sizeof(int) == sizeof(int32_t), "preference ints are 32-bit");

namespace {
// The literal is split because a hex escape takes in every hex digit after it, and the e of engine
// is one.
constexpr const char* kEngineKeyPrefix = "\x01" "engine/";
}

bool PlayerPrefs::HasKey(const std::string& key) { return PrefStore::Global().HasKey(key); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return PrefStore::Global().GetInt(key, defaultValue);
}

// The store's result is dropped: after a failed write the value stays pending and is retried.
void PlayerPrefs::SetInt(const std::string& key, int value) { PrefStore::Global().SetInt(key, value); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return PrefStore::Global().GetFloat(key, defaultValue);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) { PrefStore::Global().SetFloat(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return PrefStore::Global().GetString(key, defaultValue);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    PrefStore::Global().SetString(key, value);
}

std::string PlayerPrefs::EngineKey(const std::string& name) { return kEngineKeyPrefix + name; }

}  // namespace engine
