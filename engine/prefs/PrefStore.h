#pragma once
// The preference store behind PlayerPrefs: one SQLite file with the table
//   prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT)
// in WAL mode with synchronous=FULL. Every Set* is its own committed transaction, so a value is on
// disk when the call returns true and survives the process being killed right after it. The values
// one event changes together (a win's level, stars and gems) are set inside a Batch instead: they
// land in one transaction when the batch ends, so a kill leaves all of them or none.
//
// Reads never touch the file: every row is loaded into a cache at open, and every write goes to
// the cache first, so a read sees the last value set in this run whatever the file did with it.
//
// What the open does with the file depends on what is wrong with it:
// - damaged bytes (not a database, `PRAGMA quick_check` fails, a `prefs` table of another shape):
//   the file and its -wal/-shm are moved aside to "<file>.corrupt-<unix time>", with a log line
//   naming the new place, and a fresh store starts. Nothing else ever moves a file.
// - busy (another copy of the game converting it to WAL, a writer mid-commit): retried with
//   back-off for up to kOpenWaitMs. Still busy after that, the store says that another copy of
//   the game holds the file and keeps this run's values in memory, leaving the file alone.
// - readable but not writable (read-only file, read-only folder, disk full): its values are
//   loaded and this run's writes are kept in memory only (backing() == Backing::ReadOnly).
// - no usable place (no folder, a folder in the way, no permission to read): memory only.
// Each of these is one log line starting "PlayerPrefs:". No operation throws.
//
// A write that fails on a usable file (busy, locked, I/O error) waits at most kFrameWaitMs for a
// lock, is kept as pending and retried by the next write and by Flush(), which the engine calls
// once a frame; pending values are retried once more, for up to kShutdownWaitMs, when the store
// closes. Whatever could not be stored by then (or was kept in memory only) is named in a log line.
//
// Two copies of the game on one file share it: WAL lets the second read while the first writes,
// every write is committed on its own, and the last write of a key wins. A copy does not see the
// other's writes before its next start (the cache is loaded once).
//
// Keys are exact, case-sensitive byte strings. A read of an absent key, or of a key stored with
// another kind (an int read of a float key, say), returns the caller's default; a write of another
// kind replaces the value and its kind. Nothing is ever deleted.
//
// A row whose kind this game does not know (a later version's, say) is not loaded: its key reads
// as absent. It is never overwritten either: a value set for that key in this run (a first-launch
// default, typically) is used in memory and the row stays in the file as it was, with a log line.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefStore {
public:
    // Stored in the `kind` column.
    enum class Kind : int { Int = 1, Float = 2, String = 3 };

    // Where the values of the store live.
    enum class Backing {
        File,      // the file: writes are committed to it (or pending a retry)
        ReadOnly,  // loaded from a file that cannot be written; writes stay in memory
        Memory,    // nothing loaded; writes stay in memory
    };

    // Longest a write (or a per-frame Flush) waits for another connection's lock.
    static constexpr int kFrameWaitMs = 3;
    // Longest the open retries a busy file, and the close retries pending writes.
    static constexpr int kOpenWaitMs = 2000;
    static constexpr int kShutdownWaitMs = 2000;

    // Opens or creates the file at path, handling an unusable file as described above.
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

    // True once the value is committed to the file, or kept by a store without a writable file;
    // false when the write failed and is pending a retry (the new value is readable already).
    // Inside a Batch the value is readable at once and true is returned; the batch's end stores it.
    bool SetInt(const std::string& key, int32_t value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);

    // Writes the pending values (if any) in one transaction, waiting at most maxWaitMs for a lock.
    // Cheap when nothing is pending; the engine calls it at the end of every frame. Returns true
    // when no value of this run is missing from the file (always false for a ReadOnly or Memory
    // store that was written to).
    bool Flush(int maxWaitMs = kFrameWaitMs);
    // Values set in this run that are not in the file yet (pending, or kept in memory only).
    size_t pendingCount() const;

    // While a Batch lives, the Set* of its store write nothing to the file; when the outermost
    // batch ends, every value set inside it is committed in one transaction. A commit that fails
    // keeps the values pending and retried like a single failed write (next write, Flush, close).
    // Batches nest; only the outermost one commits. Main thread, within one call (not across
    // frames): the end-of-frame Flush leaves an open batch's values alone.
    class Batch {
    public:
        explicit Batch(PrefStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch before its scope does; true when its values are in the file (or kept by a
        // store without a writable file). Later calls return the same answer.
        bool End();

    private:
        PrefStore* store_;
        bool ended_ = false;
        bool stored_ = false;
    };

    // The file the store was opened on, also when it could not be used; empty for OpenInMemory.
    const std::string& path() const { return path_; }
    Backing backing() const { return backing_; }
    bool inMemory() const { return backing_ != Backing::File; }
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
    // What an attempt to open found; CannotWrite asks for the next, more modest, Access.
    enum class OpenResult { Ok, Damaged, Busy, CannotWrite, Unusable };
    enum class Access { Write, Read, ReadImmutable };
    using Clock = std::chrono::steady_clock;

    PrefStore() = default;
    OpenResult TryOpen(const std::string& path, Access access, std::string& reason);
    OpenResult TryOpenUntil(const std::string& path, Access access, Clock::time_point deadline, std::string& reason);
    OpenResult OpenReadable(const std::string& path, Clock::time_point deadline, std::string& reason);
    bool Load(std::string& reason, int& rc);
    void CloseDb();
    bool Write(const std::string& key, const Entry& entry);
    bool WritePending(int maxWaitMs, const std::string& key);
    void FlushAtClose();
    bool EndBatch();
    const Entry* Find(const std::string& key, Kind kind) const;

    std::string path_;
    Backing backing_ = Backing::Memory;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    mutable std::mutex mutex_;  // the store is meant for the main thread; this keeps strays safe
    std::unordered_map<std::string, Entry> cache_;
    // Values set in this run that are not in the file yet, by key (a later write replaces).
    std::map<std::string, Entry> pending_;
    bool failing_ = false;  // the last attempt to write pending_ failed (its log line is out)
    int batchDepth_ = 0;    // open Batch scopes
    std::optional<std::string> batchFirstKey_;  // the first key set in the open batch, for a log line
    // Keys whose row in the file has a kind this game does not know, each with whether the log
    // line about a value kept in memory in its place is out.
    std::unordered_map<std::string, bool> foreign_;
};

}  // namespace engine
