#pragma once
// The ads service's foothold in the engine: a component on a hidden object that survives scene
// changes ("MobileAds"). Its update raises the events that have come due.
#include "engine/core/Component.h"

namespace platform::ads {

class AdsRuntime : public engine::Component {
public:
    int ExecutionOrder() const override { return -1000; }  // events before the game's own update
    void Update() override;

    // The runtime object of the running engine, created on first use.
    static AdsRuntime* Ensure();
};

}  // namespace platform::ads
