#include "progression/BowPattern.h"

#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"

using namespace engine;

void BowPattern::close() {
    if (closing_) return;
    closing_ = true;
    StartRoutine(closeWait());
}

Routine BowPattern::closeWait() {
    DialogLook::Close(&gameObject(), 0.3f);
    co_await Wait(0.3f);
    Destroy(&gameObject());
}
