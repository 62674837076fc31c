#pragma once
// The bow patterns dialog of the map: five patterns to look at, buy with gems and select, and the
// Play button that starts the selected level. For now the dialog only closes.
#include "engine/core/Component.h"

class BowPattern : public engine::Component {
public:
    void close();

private:
    engine::Routine closeWait();
    bool closing_ = false;
};
