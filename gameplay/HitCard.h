#pragma once
// The hit card: a small drawing of the target face in a corner of the HUD that shows where each
// arrow of this attempt went. A hit is a dot where it struck the face (the last arrow's mark is
// the bright one); a miss is a mark on the card's rim on the side the arrow went past. The card
// belongs to the level scene, so a restart brings an empty one; a continue keeps it.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class HitCard : public engine::Component {
public:
    static HitCard* _instance;

    // The drawn face (its rect's half width is the white ring's outer edge) and the object the
    // marks are made under (laid out over the face, same centre).
    engine::RectTransform* face = nullptr;
    engine::GameObject* marks = nullptr;

    // Marks in face radii from the face's centre, x to the archer's right, y up. A miss sits on
    // the rim just outside the face (kMissRadius).
    struct Mark {
        glm::vec2 at{0};
        bool miss = false;
    };
    static constexpr float kMissRadius = 1.18f;
    // Mark sizes, canvas units: an earlier arrow, the last arrow.
    static constexpr float kDot = 9.0f;
    static constexpr float kLastDot = 14.0f;

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A scoring hit at `point` on a ring trigger ("yello" ... "white") of a target face. Hits on
    // other scoring objects (balloons, lamps, boards) have no face to show and are not marked.
    void RecordHit(const glm::vec3& point, const engine::GameObject& ring);
    // A miss that came down at `landing`, shot from `archer`: marked on the side of the nearest
    // face that the arrow went past.
    void RecordMiss(const glm::vec3& landing, const glm::vec3& archer);

    const std::vector<Mark>& Marks() const { return marks_; }
    // Where a mark's centre sits, canvas units from the face's centre.
    glm::vec2 CardPoint(const Mark& m) const;
    // Whether the level has a face for the card to show (it hides where it has none).
    static bool LevelHasFaces();
    // The live outer rings of the level's faces (one per face), and the radius of a face by its
    // outer ring in its target's own units (0 when it is not one: a trigger disc, or the ring
    // mesh of a target that flies apart).
    static std::vector<engine::GameObject*> OuterRings();
    static float OuterRadius(const engine::GameObject& outerRing);

    // A world point in the face of the target that owns `ring` (its rings are the target's
    // children), in face radii; nullopt when the ring does not belong to a face.
    static std::optional<glm::vec2> OnFace(const glm::vec3& point, const engine::GameObject& ring);
    // The direction (unit, face axes) in which the line of sight from `archer` through `landing`
    // passes the face of the nearest target; nullopt when the level has no face left.
    static std::optional<glm::vec2> MissDirection(const glm::vec3& landing, const glm::vec3& archer);

private:
    void Redraw();
    float FaceRadius() const;

    std::vector<Mark> marks_;
    std::vector<engine::GameObject*> drawn_;
};
