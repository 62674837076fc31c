// The preference store opening a damaged file. The first byte chooses how the file is made:
//   even: the rest of the input is the file's bytes as they are;
//   odd:  a real SQLite store is written from the input (one "key<TAB>kind<TAB>value" row a line,
//         the first line choosing the table's shape), then the input's last bytes, read as
//         (offset, byte) pairs after a "\n--\n" line, overwrite bytes of the file.
// Then the store opens it, reads, writes a key and closes; a damaged file is moved aside.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "fuzz/targets/Quiet.h"

namespace {

// A folder of this run; on tmpfs when there is one, so the store's syncs cost nothing.
const std::string& Dir() {
    static const std::string* dir = [] {
        char tmpl[] = "/dev/shm/qf_fuzz_prefs_XXXXXX";
        char fallback[] = "/tmp/qf_fuzz_prefs_XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made) made = mkdtemp(fallback);
        if (!made) std::abort();
        auto* d = new std::string(made);  // kept for the exit handler
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Dir(), ec);
        });
        return d;
    }();
    return *dir;
}

void Clear() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Dir(), ec)) std::filesystem::remove_all(e.path(), ec);
}

std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

const char* kShapes[] = {
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT)",
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT); PRAGMA journal_mode=WAL",
    "CREATE TABLE prefs(key, kind, i, f, s)",
    "CREATE TABLE prefs(key TEXT, value TEXT)",
    "CREATE TABLE other(x)",
};

void WriteStore(const std::string& path, std::string_view rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    std::vector<std::string> lines = Split(rows, '\n');
    unsigned shape = lines.empty() || lines[0].empty() ? 0 : (unsigned char)lines[0][0];
    sqlite3_exec(db, kShapes[shape % std::size(kShapes)], nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES(?1, ?2, ?3, ?4, ?5)", -1, &st, nullptr);
    for (size_t k = 1; st && k < lines.size(); ++k) {
        std::vector<std::string> cols = Split(lines[k], '\t');
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, cols[0].data(), int(cols[0].size()), SQLITE_TRANSIENT);
        if (cols.size() > 1) sqlite3_bind_int(st, 2, std::atoi(cols[1].c_str()));
        if (cols.size() > 2) {
            sqlite3_bind_int64(st, 3, std::atoll(cols[2].c_str()));
            sqlite3_bind_double(st, 4, std::atof(cols[2].c_str()));
            sqlite3_bind_text(st, 5, cols[2].data(), int(cols[2].size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Damage(const std::string& path, std::string_view patches) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!f) return;
    f.seekg(0, std::ios::end);
    const std::streamoff length = f.tellg();
    if (length <= 0) return;
    for (size_t k = 0; k + 2 < patches.size(); k += 3) {
        const std::streamoff at = ((unsigned char)patches[k] << 8 | (unsigned char)patches[k + 1]) % length;
        f.seekp(at);
        f.put(patches[k + 2]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::Quiet quiet;
    Clear();
    const std::string path = Dir() + "/prefs.db";
    std::string_view rest = fuzz::Text(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        std::ofstream(path, std::ios::binary).write(rest.data(), std::streamsize(rest.size()));
    } else {
        const size_t cut = rest.find("\n--\n");
        WriteStore(path, rest.substr(0, cut));
        if (cut != std::string_view::npos) Damage(path, rest.substr(cut + 4));
    }
    {
        std::unique_ptr<engine::PrefStore> store = engine::PrefStore::Open(path);
        store->GetInt("gems");
        store->GetFloat("volume", 1.0f);
        store->GetString("name");
        store->HasKey("ApplicationsLaunched");
        if (!store->SetInt("gems", 5) && store->backing() == engine::PrefStore::Backing::File) store->Flush();
        if (store->GetInt("gems") != 5) __builtin_trap();  // a write is readable at once, whatever the file
    }
    Clear();
    return 0;
}
