#pragma once
// Templates (prefabs) and text resources, loaded by path without extension:
//   "Dialog/Setting" -> resources/Dialog/Setting.json,  "Level/7" -> resources/Level/7.txt
#include <memory>
#include <optional>
#include <string>

namespace engine {

class GameObject;
class Transform;
class Template;  // a parsed template file, cached by path

class Resources {
public:
    // The folder that holds resources/ content (set at boot; defaults to the built-in folder).
    static void SetRoot(const std::string& dir);
    static const std::string& Root();

    // The parsed template, or null (logged, naming the file and the place) when it is missing or malformed.
    static std::shared_ptr<Template> Load(const std::string& path);
    // The text of a .txt resource, or nothing when it is missing.
    static std::optional<std::string> LoadText(const std::string& path);
    static void ClearCache();

    // The scene file a scene name loads, relative to the root: "Scenes/Home.json"; a name made of
    // digits only ("7") without a file of its own uses "Scenes/Level.json".
    static std::string SceneFile(const std::string& sceneName);
    // Reads a whole file under the root; nothing when it cannot be read.
    static std::optional<std::string> ReadFile(const std::string& relativePath);
};

// Creates the template's objects under parent (or at the root of the active scene); every
// component gets Awake and OnEnable inside this call. Null (logged) when the template is missing.
GameObject* Instantiate(const std::shared_ptr<Template>& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(const std::string& templatePath, Transform* parent = nullptr);
// Copies an existing object with its subtree and components (references inside the copy point
// into the copy).
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

}  // namespace engine
