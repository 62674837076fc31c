#pragma once
// Builds a scene from its file in steps, so a background load spreads over frames:
//   step 1 reads the file, step 2 parses it, then each step builds the components of a chunk of
//   root objects (outside the world). Activate creates the objects in the new scene and wakes
//   them. Any error fails the job before the old scene is touched.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/resources/ObjectPlan.h"

namespace engine {

class SceneFileJob : public SceneLoadJob {
public:
    explicit SceneFileJob(std::string sceneName);
    ~SceneFileJob() override;

    bool Step() override;
    float Progress() const override { return progress_; }
    bool Failed() const override { return !error_.empty(); }
    std::string Error() const override { return error_; }
    void Activate(int sceneHandle) override;

    // Objects planned per step once the file is parsed.
    static constexpr size_t kObjectsPerStep = 64;

private:
    bool Fail(const std::string& message);

    std::string sceneName_;
    std::string file_;
    std::string text_;
    nlohmann::json doc_;
    ObjectPlan plan_;
    PlanScope* scope_ = nullptr;
    int stage_ = 0;
    size_t nextRoot_ = 0;
    size_t totalObjects_ = 0;
    size_t plannedObjects_ = 0;
    float progress_ = 0;
    bool activated_ = false;
    std::string error_;
};

}  // namespace engine
