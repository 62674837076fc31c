#pragma once
// Pointer (mouse or primary touch), back key and secondary button, as seen by the game this frame.
// Platform events and injected input (tests, scripts) feed the same state.
#include <glm/glm.hpp>
#include <string>

namespace engine {

enum class KeyCode { Escape, AndroidBack, F11, Other };

class Input {
public:
    // Static facade on the current engine, in the shape game code expects.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();        // pixels, origin at the bottom-left of the window
    static float GetAxis(const std::string& axis);  // "Mouse X", "Mouse Y": this frame's movement
    static bool GetKeyDown(KeyCode key);     // Escape and the Android back key both count as Escape
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);

    // --- Feeding (platform layer and injection). Coordinates in pixels, bottom-left origin.
    void PointerDown(int button, glm::vec2 pos);
    void PointerMove(glm::vec2 pos);
    void PointerUp(int button, glm::vec2 pos);
    void KeyDown(KeyCode key);
    // Called at the end of each frame: clears this-frame edges and movement, so events fed
    // between two frames (platform or injected) are seen by exactly the next frame.
    void ClearFrameEdges();
    // Scales pixel movement into axis units (the platform sets it from the window size).
    float axisScale = 0.1f;

    bool down(int b) const { return b >= 0 && b < 3 && down_[b]; }
    bool held(int b) const { return b >= 0 && b < 3 && held_[b]; }
    bool up(int b) const { return b >= 0 && b < 3 && up_[b]; }
    glm::vec2 position() const { return pos_; }
    glm::vec2 delta() const { return delta_; }
    bool backPressed() const { return back_; }
    bool keyPressed(KeyCode k) const { return k == KeyCode::F11 ? f11_ : (k == KeyCode::Escape || k == KeyCode::AndroidBack) ? back_ : false; }
    bool multiTouch = true;
    // Set by the UI while a press that began on a widget is held (and in the frame it ends): the
    // game then sees no pointer buttons, so the press never reaches the 3D scene.
    bool captured = false;
    // Something outside the game covers the whole screen (a full-screen ad): until it goes, the
    // game sees no pointer button, no movement and no back key. The UI still sees the pointer,
    // so the covering screen's own buttons work.
    bool covered = false;

private:
    bool down_[3] = {};
    bool held_[3] = {};
    bool up_[3] = {};
    glm::vec2 pos_{0};
    glm::vec2 delta_{0};
    bool back_ = false;
    bool f11_ = false;
};

}  // namespace engine
