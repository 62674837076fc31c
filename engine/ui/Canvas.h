#pragma once
// The root of a UI tree. Everything below it is laid out in canvas units: a 1280x720 reference
// space scaled to the window by matching width and height equally, so a 1920x1080 window shows
// the same layout 1.5 times larger and other aspects widen or heighten the canvas. In the expand
// mode the scale is the smaller of the two ratios instead: the canvas is never narrower nor lower
// than the reference, so a 4:3 window gets a taller canvas (1280 x 960) and a 21:9 one a wider
// one (1680 x 720), and the reference aspect looks as in the other mode. Canvases draw
// in ascending sortOrder (ties: creation order); a higher one is on top and takes the pointer
// first. A Canvas below another Canvas is just part of that tree.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas : public Component {
public:
    int sortOrder = 0;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;  // 0 = match width, 1 = match height
    enum ScreenMatchMode { kMatchWidthOrHeight = 0, kExpand = 1 };
    int screenMatchMode = kMatchWidthOrHeight;

    // Serialised: "sortOrder", "referenceResolution", "matchWidthOrHeight", "screenMatchMode".
    void fields(Fields& f) override;

    // Window pixels per canvas unit for a window: exp(lerp(log(w/refW), log(h/refH), match)).
    static float ScaleFactor(float width, float height, glm::vec2 reference = {1280.0f, 720.0f}, float match = 0.5f);
    // min(w/refW, h/refH): the expand mode's scale.
    static float ExpandScaleFactor(float width, float height, glm::vec2 reference = {1280.0f, 720.0f});
    // This canvas's scale for a window, by its mode.
    float ScaleFor(float width, float height) const;
    // The scale and canvas size of the last layout.
    float scaleFactor() const { return scale_; }
    glm::vec2 size() const { return size_; }
    // The screen's safe area (Engine::safeArea) in canvas units, origin at the canvas centre, as
    // of the last layout; the whole canvas when no insets are set.
    UiRect safeRect() const { return safe_; }

    // Lays out every active canvas now (and refreshes hit testing), as the frame does in its
    // animate phase: for code that reads rects right after building or moving widgets.
    static void ForceUpdateCanvases();

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;
    // Enabled canvases on active objects, in the order they were first enabled.
    static const std::vector<Canvas*>& Enabled();
    uint64_t creationSeq() const { return seq_; }

    // Set by the layout pass.
    void SetLayout(float scale, glm::vec2 size, UiRect safe) {
        scale_ = scale;
        size_ = size;
        safe_ = safe;
    }

private:
    float scale_ = 1;
    uint64_t seq_ = 0;
    glm::vec2 size_{1280.0f, 720.0f};
    UiRect safe_{-640.0f, -360.0f, 1280.0f, 720.0f};
};

}  // namespace engine
