/*
 * Finds the app's two folders, checks file names, and reads and writes whole files. A folder comes
 * from its override if one is set, otherwise from the resource root or the place of the preference
 * file. ReadBytes and WriteBytes take a finished path, so a name has to pass IsSafeName before it
 * is joined to a folder. Failures are returned with an optional reason, which is left untouched on
 * success.
 */
#include "platform/AppFolders.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/prefs/PrefStore.h"
#include "engine/resources/Resources.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
struct Overrides {
    std::optional<std::string> streaming;
    std::optional<std::string> persistent;
};
Overrides& O() {
    static Overrides o;
    return o;
}

// A lone "/" is kept, since stripping it would turn the root folder into an empty path.
std::string WithoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}
}  // namespace

std::string AppFolders::StreamingAssets() {
    if (O().streaming) return WithoutTrailingSlash(*O().streaming);
    return WithoutTrailingSlash(engine::Resources::Root()) + "/" + kStreamingAssetsDir;
}

std::string AppFolders::PersistentData() {
    if (O().persistent) return WithoutTrailingSlash(*O().persistent);
    engine::PrefStore* store = engine::PrefStore::GlobalIfOpen();
    if (!store || store->path().empty()) return "";
    std::error_code ec;
    // Made absolute first, because a bare "prefs.dat" has an empty parent path while its absolute
    // form has the working folder.
    fs::path folder = fs::absolute(fs::path(store->path()), ec).parent_path();
    return ec ? "" : WithoutTrailingSlash(folder.string());
}

void AppFolders::OverrideStreamingAssets(std::optional<std::string> dir) { O().streaming = std::move(dir); }
void AppFolders::OverridePersistentData(std::optional<std::string> dir) { O().persistent = std::move(dir); }

bool AppFolders::IsSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and pass
    // for control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    size_t start = 0;
    // The bound includes size() to catch a trailing slash: for "a/" the second pass starts at 2,
    // finds an empty part and refuses the name.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> AppFolders::ReadBytes(const std::string& path, std::string* why) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        if (why) *why = "no such file";
        return std::nullopt;
    }
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        if (why) *why = ec ? "cannot read it" : "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit and is caught here; an empty file gives an empty
    // string, not nullopt.
    if (!in && !in.eof()) {
        if (why) *why = "cannot read it";
        return std::nullopt;
    }
    return bytes;
}

bool AppFolders::WriteBytes(const std::string& path, const std::string& bytes, std::string* why) {
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        if (why) *why = "cannot make its folder (" + ec.message() + ")";
        return false;
    }
    // Written beside the target and renamed over it: a reader never sees half a file, and a link
    // in the target's place is replaced, not followed.
    const fs::path temp = target.string() + ".part-" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Flushed before the test, since buffered bytes may meet a full disk only now. The block
        // then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            if (why) *why = "cannot write it";
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        if (why) *why = "cannot replace it (" + ec.message() + ")";
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

}  // namespace platform
