#pragma once
// The app's two folders of files, as a phone gives them to an app:
//   StreamingAssets()  files shipped with the app as they are (resources/StreamingAssets here)
//   PersistentData()   the app's own writable folder: the one that holds the preference file
// Names inside them come from scene settings, so they are checked before any file is touched:
// IsSafeName accepts only a relative path that stays inside the folder it is joined to.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

class AppFolders {
public:
    static constexpr const char* kStreamingAssetsDir = "StreamingAssets";
    // The largest shipped file read whole.
    static constexpr size_t kMaxFileBytes = 8u << 20;

    // Folder paths without a trailing slash; empty when there is none (no preference folder).
    static std::string StreamingAssets();
    static std::string PersistentData();
    // Tests put their own folders in; nullopt gives the real one back.
    static void OverrideStreamingAssets(std::optional<std::string> dir);
    static void OverridePersistentData(std::optional<std::string> dir);

    // A non-empty relative path of '/'-separated parts, none of them empty, "." or "..", without
    // backslashes, colons or control characters.
    static bool IsSafeName(const std::string& name);

    // The bytes of a regular file of at most kMaxFileBytes; nothing (and why) otherwise.
    static std::optional<std::string> ReadBytes(const std::string& path, std::string* why = nullptr);
    // Writes the bytes to path, replacing whatever is there (a link included) in one rename, and
    // makes the folders on the way. False (and why) when it cannot.
    static bool WriteBytes(const std::string& path, const std::string& bytes, std::string* why = nullptr);
};

}  // namespace platform
