#pragma once
// The base of everything the UI draws (Image, Text): a colour with alpha and whether the pointer
// can land on it. Tweens and animation clips drive `color` directly; buttons leave it alone and
// tint through `tint`, so a fade and a press highlight never fight over the same value.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class RectTransform;
struct UiDrawContext;

class Graphic : public Component {
public:
    // Multiplied with the vertex colour of every quad; alpha 0 hides the graphic (it still takes
    // the pointer while raycastTarget is set, as a fully transparent backdrop does).
    Color color = Color::white();
    // Whether the pointer lands on this graphic. A press on any raycast target belongs to the UI
    // and never reaches the 3D scene.
    bool raycastTarget = true;
    // Set by Button/Slider from their hover/pressed/disabled state; not serialised.
    Color tint = Color::white();

    void SetColor(const Color& c) { color = c; }
    void SetAlpha(float a) { color.a = a; }
    float alpha() const { return color.a; }

    // The RectTransform on this object (null when there is none: then nothing is drawn).
    RectTransform* rectTransform() const;

    // Serialised: "color", "raycastTarget".
    void fields(Fields& f) override;

    // Before any graphic of the frame emits: make textures ready (labels rasterise glyphs here,
    // so the glyph atlas does not grow under quads already emitted).
    virtual void Prepare(const UiDrawContext& ctx) { (void)ctx; }
    // Appends this graphic's quads for the current layout (called by the UI system each frame).
    virtual void Populate(const UiDrawContext& ctx, std::vector<UiQuad>& out) = 0;
};

}  // namespace engine
