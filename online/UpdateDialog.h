#pragma once
// The update notice (template "Dialog/UpdateAvailbleDialog"): the store page, or later. Every
// showing puts the next one a day off, whichever button is pressed.
#include "engine/core/Component.h"

class UpdateDialog : public engine::Component {
public:
    int nextNextDayDialogTime = 86400;  // s until the notice may show again

    void fields(engine::Fields& f) override;
    void Start() override;
    void OnUpdatebtnUpdateDialog();
    void OnlaterbtnUpdateDialog();

private:
    bool closing_ = false;
};
