/*
 * Finds a dialog's two animated parts, the Image on its root and the root's first child, and
 * tweens their colour and scale. A root that lacks one of them skips that tween.
 */
#include "dialogs/DialogLook.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace DialogLook {

Image* Backdrop(GameObject* root) { return root ? root->GetComponent<Image>() : nullptr; }

GameObject* Panel(GameObject* root) {
    Transform* t = root ? root->transform().GetChild(0) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

namespace {
void FadeTo(Image* img, float alpha, float time) {
    To(*img, [img] { return img->color; }, [img](Color c) { img->color = c; }, Color(0, 0, 0, alpha), time);
}
}  // namespace

void FadeBackdrop(GameObject* root, float from, float to, float time) {
    Image* img = Backdrop(root);
    if (!img) return;
    img->color = Color(0, 0, 0, from);
    FadeTo(img, to, time);
}

TweenHandle Close(GameObject* root, float time) {
    if (Image* img = Backdrop(root)) FadeTo(img, 0.0f, time);
    GameObject* panel = Panel(root);
    // Both tweens start together and last the same time, so the panel's handle also marks the end
    // of the backdrop fade.
    return panel ? DOScale(panel->transform(), 0.0f, time) : TweenHandle();
}

}  // namespace DialogLook
