#pragma once
// The settings dialog: music and sound switches, one shared volume, and (by scene) rate, share,
// feedback and a button that leaves the level. Opened in a level it pauses the countdown and
// restarts it when it closes.
#include "dialogs/ClosableDialog.h"
#include "engine/core/Component.h"
#include "progression/PrefKeys.h"

class DialogLoader;

namespace engine {
class Slider;
class Text;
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
    // The second page, "Play your way": a switch per way of playing and the aim speed. Each
    // switch is a button named after its key, its caption child telling "On" or "Off".
    engine::GameObject* options = nullptr;
    engine::Text* aimValue = nullptr;       // the aim speed, "1.0x"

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
    void OnOptions();      // shows the second page
    void OnOptionsBack();  // back to the first
    void OnShotTrace();
    void OnLeftHanded();
    void OnColourSafeRings();
    void OnReducedMotion();
    void OnDrawZoom();
    void OnHitCard();
    void OnAimSlower();
    void OnAimFaster();

    // The back key closes the dialog as its close button does, without the tap.
    void CloseDialog() override;

private:
    engine::Routine closeRoutine();
    float sliderValue() const;  // the stored volume when the template has no slider
    void link(engine::Routine (DialogLoader::*routine)(), const char* what);
    void flip(const PrefKeys::IntKey& key);        // a 0/1 key of the second page
    void showSwitch(const PrefKeys::IntKey& key);  // its button as the store has it
    void showAim();
    void centreButtonRow();  // the bottom row of buttons the scene shows, centred
    bool closing_ = false;
};
