/*
 * Turns an image into at most one quad per Populate call, textured from a picture set at run time,
 * otherwise from the sprite cache, otherwise flat. SetPicture only stores pixels; the texture is
 * made when Populate first needs it, and made again when the current TextureRegistry is a
 * different one. A texture id is therefore meaningful only together with the registry that issued
 * it.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/SpriteCache.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

void Image::fields(Fields& f) {
    Graphic::fields(f);
    f("sprite", sprite);
    f("cornerRadius", cornerRadius);
    f("fillMethod", fillMethod);
    f("fillOrigin", fillOrigin);
    f("fillAmount", fillAmount);
    f("fillClockwise", fillClockwise);
    f("preserveAspect", preserveAspect);
}

void Image::ReleasePicture() {
    // An id from another registry is just forgotten: that registry may be gone, so its pointer is
    // compared but not followed.
    if (pictureTex_ && pictureRegistry_ == &TextureRegistry::Current()) pictureRegistry_->Release(pictureTex_);
    pictureTex_ = 0;
    pictureRegistry_ = nullptr;
}

void Image::OnDestroy() { ReleasePicture(); }

void Image::SetPicture(std::vector<unsigned char> rgba, int width, int height) {
    ReleasePicture();
    // RGBA takes four bytes per pixel, so 64 by 64 needs exactly 16384; on a mismatch the picture
    // is dropped and `sprite` shows again.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        picture_.clear();
        pictureW_ = pictureH_ = 0;
        return;
    }
    picture_ = std::move(rgba);
    pictureW_ = width;
    pictureH_ = height;
}

int Image::PictureTexture() {
    TextureRegistry* reg = &TextureRegistry::Current();
    if (reg != pictureRegistry_) {
        pictureTex_ = 0;  // made in a registry that is gone
        pictureRegistry_ = reg;
    }
    if (!pictureTex_) pictureTex_ = reg->Create(pictureW_, pictureH_, picture_.data());
    return pictureTex_;
}

void Image::Populate(const UiDrawContext& ctx, std::vector<UiQuad>& out) {
    UiRect r = ctx.rect->rect();
    if (r.width <= 0 || r.height <= 0) return;
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod != FillMethod::None && amount <= 0) return;

    Sprite pic;
    const Sprite* spr = nullptr;
    if (pictureW_ > 0) {
        pic = {PictureTexture(), pictureW_, pictureH_};
        spr = &pic;
    } else {
        spr = SpriteCache::Get(sprite);
    }
    if (spr && preserveAspect && spr->width > 0 && spr->height > 0) {
        float aspect = float(spr->width) / float(spr->height);
        // The rect is wider than the sprite, so height is the limit: a square sprite in a 200 by
        // 100 rect becomes 100 wide and moves right by 50 to stay centred.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    UiQuad q = ctx.QuadFor(r);
    Color c = color;
    c.r *= tint.r;
    c.g *= tint.g;
    c.b *= tint.b;
    c.a *= tint.a * ctx.alpha;
    if (c.a <= 0) return;
    q.color = c;
    if (spr) q.texture = spr->texture;
    // Pixels per canvas unit along the shorter side, so the radius scales with the rect.
    float ppu = r.width > 0 ? q.size.x / r.width : ctx.scale;
    // For a rect 100 by 40 drawn as 150 by 60 pixels, a radius of 10 becomes 15, and the cap is
    // 30.
    q.radius = std::clamp(cornerRadius * ppu, 0.0f, std::min(q.size.x, q.size.y) * 0.5f);
    q.fill = fillMethod;
    q.fillOrigin = fillOrigin;
    q.fillClockwise = fillClockwise;
    q.fillAmount = amount;
    out.push_back(q);
}

}  // namespace engine
