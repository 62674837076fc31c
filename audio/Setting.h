#pragma once
// The settings dialog: music and sound switches, one shared volume, and (by scene) rate, share,
// feedback and a button that leaves the level. Opened in a level it pauses the countdown and
// restarts it when it closes.
#include "dialogs/ClosableDialog.h"
#include "engine/core/Component.h"

class DialogLoader;

namespace engine {
class Slider;
}

class Setting : public engine::Component, public ClosableDialog {
public:
    engine::GameObject* btnback = nullptr;
    engine::GameObject* btnrate = nullptr;
    engine::GameObject* btnshare = nullptr;
    engine::GameObject* btnfeedback = nullptr;
    engine::GameObject* btnMusicOn = nullptr;
    engine::GameObject* btnMusicOff = nullptr;
    engine::GameObject* btnSoundOn = nullptr;
    engine::GameObject* btnSoundOff = nullptr;
    engine::Slider* soundSlider = nullptr;  // the shared volume, 0..1

    void fields(engine::Fields& f) override;
    void Start() override;

    void OnMusic();
    void OnSound();
    void OnChangeSlider();
    void close();
    void Back();
    void share();
    void rate();
    void Feedback();

    // The back key closes the dialog as its close button does, without the tap.
    void CloseDialog() override;

private:
    engine::Routine closeRoutine();
    float sliderValue() const;  // the stored volume when the template has no slider
    void link(engine::Routine (DialogLoader::*routine)(), const char* what);
    bool closing_ = false;
};
