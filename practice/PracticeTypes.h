#pragma once
// The enumerations of the practice range: the arrow state and the wind direction.

// The arrow state of the range, held in Practice::P_state.
enum class PracticeState {
    generaingArrow = 0,    // no arrow ready; a new one may be generated
    generateArrow = 1,     // an arrow lies on the bow; a press on the aiming plane starts the draw
    getUpBow = 2,          // the draw is starting (0.5 s); a release now cancels it
    getUpBowComplete = 3,  // never assigned
    adjustArrow = 4,       // drawn: dragging aims, releasing shoots
    shootArrow = 5,        // in flight, or its hit or miss effect runs
    successArrwo = 6,      // never assigned
    loseArrow = 7,         // never assigned
};

// The side the practice wind comes from, as seen from the unrotated camera.
enum class airSide { left_bottom = 0, left = 1, left_top = 2, top = 3, right_top = 4, right = 5, right_bottom = 6 };
