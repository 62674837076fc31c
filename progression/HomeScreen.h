#pragma once
// The home screen's controller, on the home scene's "Canvas". It has no state of its own: its
// operations are what the home screen's buttons run, and every frame it answers the back key
// (close the privacy page, else the update notice, else the game mode dialog, else the maker's
// apps list, else the settings dialog, else quit the game).
#include "engine/core/Component.h"

class DialogLoader;

class HomeScreen : public engine::Component {
public:
    void Update() override;

    void Play();      // the game mode dialog; its two choices do what time() and arcade() do
    void time();      // levels count seconds from now on; to the map
    void arcade();    // levels count arrows from now on; to the map
    void Practice();  // to the practice range
    void volume_both();  // the settings dialog
    void info();         // nothing happens
    void OurApp();       // the maker's other apps
    void rate();
    void OnShareClicked();
    void Privacy();
    void Feedback();

private:
    engine::Routine backKey();
    void load(const char* scene);
    void link(engine::Routine (DialogLoader::*routine)(), const char* what);
};
