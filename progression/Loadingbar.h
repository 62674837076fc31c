#pragma once
// The loading dialog's scene loader: loads the dialog manager's SceneName in the background the
// moment it starts and shows the progress as a filling bar and a whole percentage.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class Loadingbar : public engine::Component {
public:
    std::shared_ptr<engine::AsyncOperation> async;  // empty until loading starts
    engine::Image* fullProgressBar = nullptr;       // fill amount 0..1 is the progress
    engine::Text* value = nullptr;                  // the percentage, whole number, no sign

    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;

    engine::Routine LoadALevel(std::string levelName);
    // Loads the level selected on the map.
    void OnMouseUton();
};
