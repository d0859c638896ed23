/*
 * Lays out and paints one button of the level map from values its caller passes in. SetLine places
 * the joining strip, while SetState and SetStars choose sprites and fall back to plain colours
 * where art is missing. The three setters do not depend on each other's order, and each remembers
 * its input for the getters.
 */
#include "menus/ButtonLevel.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// The points are kept in world space even without a strip, so GetPosition still answers. The strip
// itself is set in its parent's space: from (0, 0) to (3, 4) it is 5 units long, centred at (1.5,
// 2) and turned about 53 degrees.
void ButtonLevel::SetLine(const glm::vec3& point0, const glm::vec3& point1) {
    points_ = {glm::vec3(point0.x, point0.y, 0.f), glm::vec3(point1.x, point1.y, 0.f)};
    if (!line) return;
    engine::Transform& t = line->transform();
    engine::Transform* parent = t.parent();
    const glm::vec3 a = parent ? parent->InverseTransformPoint(points_[0]) : points_[0];
    const glm::vec3 b = parent ? parent->InverseTransformPoint(points_[1]) : points_[1];
    const glm::vec3 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y) * engine::RectTransform::kPixelsPerUnit;
    line->SetSize({length, lineWidth});
    t.SetLocalPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0.f});
    t.SetLocalEulerAngles({0.f, 0.f, std::atan2(d.y, d.x) * 57.29578f});
}

void ButtonLevel::SetStars(int stars, const engine::SpritePtr& on, const engine::SpritePtr& off) {
    stars_ = stars;
    for (size_t i = 0; i < imgStars.size(); ++i) {
        engine::Image* img = imgStars[i];
        if (!img) continue;
        img->gameObject().SetActive(stars > 0);
        const bool lit = static_cast<int>(i) < stars;
        // A missing face leaves the picture the image already has.
        if (const engine::SpritePtr& face = lit ? on : off) img->SetSprite(face);
        // Without art the unlit ones are dimmed.
        img->color = lit || off ? glm::vec4(1.f) : glm::vec4(0.3f, 0.3f, 0.35f, 1.f);
    }
}

// The enum order Locked, Open, Current indexes both the sprites and the flat colours, so all three
// must change together.
void ButtonLevel::SetState(State state, const std::array<engine::SpritePtr, 3>& sprites) {
    state_ = state;
    const int index = static_cast<int>(state);
    if (auto* img = gameObject().GetComponent<engine::Image>()) {
        if (sprites[index]) img->SetSprite(sprites[index]);
        // Tests the image rather than the passed sprite: a picture set earlier is kept and not
        // tinted.
        if (!img->sprite) {
            static constexpr glm::vec4 kFlat[3] = {
                {0.35f, 0.37f, 0.42f, 1.f}, {0.2f, 0.5f, 0.95f, 1.f}, {1.f, 0.6f, 0.15f, 1.f}};
            img->color = kFlat[index];
        }
    }
    if (objLock) objLock->SetActive(state == State::Locked);
    if (txtLevel) {
        txtLevel->color = state == State::Locked ? glm::vec4(0.72f, 0.74f, 0.8f, 1.f) : glm::vec4(1.f);
        txtLevel->outlineColor =
            state == State::Current ? glm::vec4(0.55f, 0.2f, 0.02f, 1.f) : glm::vec4(0.05f, 0.08f, 0.25f, 1.f);
    }
}

}  // namespace game
