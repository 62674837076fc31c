#pragma once
// How the player reads the wind besides its speed, in the levels and on the practice range:
//  - the board's compass: the needle of the wind's direction points where, on screen, the wind
//    carries the arrow, as seen through the camera now (it keeps true while the aim turns);
//  - the streamers on the range: they hang still in calm air, lean downwind and flutter, further
//    and faster the stronger the wind.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace WindCues {
// The wind's push (world x right, y up) as a unit direction on the screen of a camera turned by
// `view` (screen x right, y up). The push itself when the camera looks along it.
glm::vec2 OnScreen(glm::vec2 push, const glm::quat& view);
}  // namespace WindCues

class WindCompass : public engine::Component {
public:
    // One needle per wind direction (the board's direction objects, one shown); each is drawn
    // pointing along its own +y and turned about its centre.
    std::vector<engine::GameObject*> needles;
    engine::GameObject* view = nullptr;  // the camera the screen shows ("Main Camera" if unset)

    // After the aim and the chase have moved the camera this frame.
    int ExecutionOrder() const override { return 100; }
    void fields(engine::Fields& f) override;
    void OnEnable() override;
    void Update() override;

private:
    void turnNeedles();
};

class WindFlag : public engine::Component {
public:
    // The streamer's pieces from the pole's top down, each hung on the one before it, each
    // hanging along its own -y at rest.
    std::vector<engine::GameObject*> cloth;
    float speed = 0;     // km/h of the wind blowing on it
    int direction = -1;  // the AirMode it blows from; calm outside 0..6 or at 50 km/h or less

    struct Sway {
        float lean = 0;     // turn of the first piece about the view axis (z), radians, + counter-clockwise
        float flutter = 0;  // amplitude of each piece's flutter, radians
        float hz = 0;       // flutter frequency
        float droop = 0;    // sag of the pieces beyond the first toward the ground, radians each
    };
    static Sway SwayFor(float speed, int direction);
    // Every streamer of the loaded scenes feels this wind from now on.
    static void BlowAll(float speed, int direction);

    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;

private:
    void pose(float seconds);
};
