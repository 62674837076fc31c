#pragma once
// A rectangle drawn in a colour or with a sprite: rounded corners, tint with alpha, and a fill
// amount (progress bars, radial timers). With no sprite it is a flat rounded rectangle.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    std::string sprite;              // resource path of a PNG/JPEG without extension; empty = flat colour
    float cornerRadius = 0;          // canvas units; clamped to half the shorter side when drawn
    FillMethod fillMethod = FillMethod::None;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;            // 0..1 of the rect shown, from the origin
    bool fillClockwise = true;       // radial fills only
    bool preserveAspect = false;     // fit the sprite inside the rect without stretching

private:
    void ReleasePicture();
    int PictureTexture();

    std::vector<unsigned char> picture_;
    int pictureW_ = 0, pictureH_ = 0;
    int pictureTex_ = 0;
    TextureRegistry* pictureRegistry_ = nullptr;

public:

    // Serialised: Graphic's "color", "raycastTarget", then "sprite", "cornerRadius", "fillMethod"
    // (0 none, 1 horizontal, 2 vertical, 3 radial), "fillOrigin", "fillAmount", "fillClockwise",
    // "preserveAspect".
    void fields(Fields& f) override;
    void OnDestroy() override;

    // Shows a picture made at run time (a downloaded icon) instead of `sprite`: RGBA, top row
    // first. The pixels are kept, so the texture is remade if the window is recreated. An empty
    // picture goes back to `sprite`.
    void SetPicture(std::vector<unsigned char> rgba, int width, int height);
    bool hasPicture() const { return pictureW_ > 0; }

    void Populate(const UiDrawContext& ctx, std::vector<UiQuad>& out) override;
};

}  // namespace engine
