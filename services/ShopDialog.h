#pragma once
// The shop: gems for a rewarded video, at most once every few minutes. For now the dialog only
// closes, releasing the level it was opened over.
#include "engine/core/Component.h"

class ShopDialog : public engine::Component {
public:
    int nextAdsTimeInSec = 300;  // cool-down after each reward, s

    void fields(engine::Fields& f) override;
    void close();

private:
    engine::Routine closeWait();
    bool closing_ = false;
};
