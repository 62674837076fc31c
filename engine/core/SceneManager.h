#pragma once
// Scenes by name. A change requested during a frame happens at its end: the objects of the old
// scene are destroyed (persistent ones stay) and the new scene's objects are created.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct Scene {
    std::string name;
    int handle = 0;
    bool IsValid() const { return handle != 0; }
};

// The work of building one scene, done in steps so a background load can spread it over frames.
class SceneLoadJob {
public:
    virtual ~SceneLoadJob() = default;
    // Does one slice of work; true when everything up to activation is ready (or failed).
    virtual bool Step() = 0;
    virtual float Progress() const = 0;  // 0..1 of the preparation
    virtual bool Failed() const = 0;
    virtual std::string Error() const = 0;
    // Creates the scene's objects in the scene with the given handle (Awake/OnEnable run here).
    virtual void Activate(int sceneHandle) = 0;
};

// Provided by the resources module: a job that builds the named scene.
using SceneJobFactory = std::function<std::unique_ptr<SceneLoadJob>(const std::string& name)>;

class AsyncOperation {
public:
    float progress = 0;   // grows while the scene is prepared; 1 once it is active
    bool isDone = false;
    bool failed = false;
    bool allowSceneActivation = true;
};

class SceneManager {
public:
    // Static facade on the current engine.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene GetActiveScene();

    void SetJobFactory(SceneJobFactory f) { factory_ = std::move(f); }
    void RequestLoad(const std::string& name);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(const std::string& name);
    const Scene& active() const { return active_; }
    // Called at the end of each frame: advances a background load and performs a due change.
    void EndOfFrame();
    // Loads at once, outside the frame (start-up and tests). False when the scene cannot be built.
    bool LoadNow(const std::string& name);
    // Handle for objects that survive scene changes.
    static constexpr int kPersistentScene = -1;
    // Handle of the active scene, or a fresh one when nothing is loaded yet.
    int activeHandle();

private:
    bool Switch(const std::string& name, SceneLoadJob& job);

    SceneJobFactory factory_;
    Scene active_;
    int nextHandle_ = 1;
    std::string pendingName_;
    bool pending_ = false;
    std::unique_ptr<SceneLoadJob> asyncJob_;
    std::string asyncName_;
    std::shared_ptr<AsyncOperation> asyncOp_;
};

}  // namespace engine
