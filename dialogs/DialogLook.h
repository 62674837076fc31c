#pragma once
// The look every dialog shares: a full-screen backdrop image on the root, the panel as the
// root's first child. Openers fade the backdrop in and grow the panel; closing routines do the
// reverse and then destroy the root.
#include "engine/core/Color.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace DialogLook {

engine::Image* Backdrop(engine::GameObject* root);
engine::GameObject* Panel(engine::GameObject* root);

// Backdrop set to black at alpha `from`, then faded to black at alpha `to` over `time` s.
void FadeBackdrop(engine::GameObject* root, float from, float to, float time);
// The closing look: backdrop to transparent black and panel to scale 0, both over `time` s.
// The panel's tween, or a dead handle when the root has no panel.
engine::TweenHandle Close(engine::GameObject* root, float time);

}  // namespace DialogLook
