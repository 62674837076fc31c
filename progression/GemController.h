#pragma once
// The gem holder. Its start runs the first-launch initialisation of the owned and selected bow
// patterns and the gem balance, and mirrors the balance in Gems. It starts before every other
// component of its scene: the bow and the wind read the pattern keys in their own start.
#include "engine/core/Component.h"

class GemController : public engine::Component {
public:
    static int Gems;  // the balance as last loaded or changed; the "gems" key is the authority

    int ExecutionOrder() const override { return -200; }
    void Start() override;

    // Re-reads the balance, stores it again and shows it on the map's counter ("0" if negative).
    static void SetGemValue();
    static int GetGemValue();
    static void AddGemValue(int Quantity);
    // balance + quantity held at the ends of the int range instead of wrapping round: a gain
    // never turns a balance negative, and a gain past the top leaves the largest balance there is.
    static int SaturatedSum(int balance, int quantity);
};
