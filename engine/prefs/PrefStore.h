#pragma once
// The preference store behind PlayerPrefs: one SQLite file with the table
//   prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT)
// in WAL mode with synchronous=FULL. Every Set* is its own committed statement, so a value is on
// disk when the call returns and survives the process being killed right after it.
//
// Reads never touch the file: every row is loaded into a cache at open, and the cache is updated
// only after a write has committed (a failed write is logged and leaves the old value readable).
//
// A file that cannot be opened, fails `PRAGMA quick_check` or holds a `prefs` table of another
// shape is moved aside, with its -wal and -shm files, to "<file>.corrupt-<unix time>", and a fresh
// store starts in its place. When no file can be used at all (unwritable folder, file locked by
// another process, read-only file) the store keeps its values in memory for the run. No operation
// throws; every failure is logged through engine::Log with a line starting "PlayerPrefs:".
//
// Keys are exact, case-sensitive byte strings. A read of an absent key, or of a key stored with
// another kind (an int read of a float key, say), returns the caller's default; a write of another
// kind replaces the value and its kind. Nothing is ever deleted.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefStore {
public:
    // Stored in the `kind` column.
    enum class Kind : int { Int = 1, Float = 2, String = 3 };

    // Opens or creates the file at path, recovering from a damaged file as described above.
    // Never returns null.
    static std::unique_ptr<PrefStore> Open(const std::string& path);
    // A store that lives in memory only (nothing is written anywhere).
    static std::unique_ptr<PrefStore> OpenInMemory();

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    bool HasKey(const std::string& key) const;
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // True once the value is committed (or kept, for an in-memory store); false after a failed
    // write, which is logged.
    bool SetInt(const std::string& key, int32_t value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);

    // The file in use; empty for a store held in memory only.
    const std::string& path() const { return path_; }
    bool inMemory() const { return db_ == nullptr; }
    size_t size() const;

    // The process-wide store PlayerPrefs reads and writes. Global() never fails: before any file
    // is opened it is an in-memory store.
    static PrefStore& Global();
    // Closes the current global store (if any) and opens path in its place. Returns the new store.
    static PrefStore& OpenGlobal(const std::string& path);
    // Closes the global store; the next Global() starts a fresh in-memory one.
    static void CloseGlobal();
    // The global store if one exists, without creating one.
    static PrefStore* GlobalIfOpen();

private:
    struct Entry {
        Kind kind = Kind::Int;
        int32_t i = 0;
        float f = 0.0f;
        std::string s;
    };
    enum class OpenResult { Ok, Damaged, Unusable };

    PrefStore() = default;
    OpenResult TryOpen(const std::string& path, std::string& reason);
    bool PrepareAndLoad(std::string& reason);
    void CloseDb();
    bool Write(const std::string& key, const Entry& entry);
    const Entry* Find(const std::string& key, Kind kind) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    mutable std::mutex mutex_;  // the store is meant for the main thread; this keeps strays safe
    std::unordered_map<std::string, Entry> cache_;
};

}  // namespace engine
