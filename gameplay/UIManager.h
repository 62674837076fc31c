#pragma once
// The HUD controller: what the gameplay calls to show limits, targets and points.
#include "engine/core/Component.h"

class UIManager : public engine::Component {
public:
    static UIManager* _instance;

    void OnEnable() override;
    void OnDestroy() override;
    void Start() override;

    void setAvailableArrow(int val);
    void setTargetArrow(int val);
    engine::Routine scoreEffect(float scoretxt);
    void OnSetting();

private:
    engine::Routine waitForHud();
};
