/*
 * Builds a scene entirely in code: objects are created, given components and set in motion by
 * endless tweens, a falling body, a particle source and a button. Nothing is returned or kept
 * here; the Scene passed in creates the objects, and what happens later runs through the tweens,
 * the physics components and the button's listener. Those callbacks hold raw pointers to
 * components, so the components must live as long as the callbacks can run.
 */
#include "engine/app/DemoScene.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/BackgroundQuad.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Returns the renderer, not the object; callers reach the object through gameObject() or
// transform() to add tweens and colliders.
SpriteRenderer* AddSprite(Scene& s, const char* name, const char* sprite, glm::vec3 pos, int order = 0) {
    GameObject* go = s.CreateObject(name);
    go->transform().SetPosition(pos);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Resources::LoadSprite(sprite);
    r->sortingOrder = order;
    return r;
}

// Passes the one anchor for both of the first two arguments, so the rectangle hangs from a single
// point of its parent and `size` gives its extent.
RectTransform* AddRect(Scene& s, const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = s.CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->Set(anchor, anchor, {0.5f, 0.5f}, pos, size);
    return rt;
}

// `label` has to be set before the first Count(), which uses it unchecked.
struct ClickCounter : Behaviour {
    Text* label = nullptr;
    int clicks = 0;
    void Count() {
        ++clicks;
        label->SetText("Clicks: " + std::to_string(clicks));
    }
};
}  // namespace

void BuildDemoScene(Scene& s) {
    // Scrolling starfield
    GameObject* bg = s.CreateObject("Background");
    auto* quad = bg->AddComponent<BackgroundQuad>();
    quad->sprite = Resources::LoadSprite("Sprites/backgrounds/space1");
    GameObject* stars = s.CreateObject("Stars");
    auto* starQuad = stars->AddComponent<BackgroundQuad>();
    starQuad->sprite = Resources::LoadSprite("Sprites/backgrounds/stars_near");
    // Moves only the vertical offset, to -1 over `period`, then starts again from the beginning
    // without end. Linear easing keeps the speed even across the restart. The lambdas hold the
    // quad by raw pointer, and SetTarget names it as the tween's target.
    auto scroll = [](BackgroundQuad* q, float period) {
        Tweens::To([q] { return q->GetTextureOffset().y; },
                   [q](float y) { q->SetTextureOffset({0.f, y}); }, -1.f, period)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Restart)
            .SetTarget(q);
    };
    scroll(quad, 40.f);
    // The near stars cover the distance in 12 where the backdrop takes 40, about 3.3 times as
    // fast, which gives an impression of depth.
    scroll(starQuad, 12.f);

    // A ship carried by a looping tween, with its engine flame
    SpriteRenderer* ship = AddSprite(s, "Ship", "Sprites/ships/ship0", {-2.f, -3.5f, 0.f}, 5);
    // A child of the ship, so it needs only a local offset of 0.6 below and follows the ship's
    // tween without one of its own.
    GameObject* flame = s.CreateObject("Flame", &ship->transform());
    flame->transform().SetLocalPosition({0.f, -0.6f, 0.f});
    flame->AddComponent<SpriteRenderer>()->sprite = Resources::LoadSprite("Sprites/ships/flame");
    // Starts from the x of -2 set above and runs to 2; Yoyo plays each second loop backwards, so
    // the ship sweeps to and fro without a jump.
    Tweens::MoveX(ship->transform(), 2.f, 2.f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);

    // A spinning coin (rotation about the vertical axis)
    SpriteRenderer* coin = AddSprite(s, "Coin", "Sprites/items/gold", {2.2f, 3.2f, 0.f}, 5);
    // A full turn ends at the facing it began with, so loops join without a visible step; Linear
    // keeps the spin from slowing at each join.
    Tweens::Rotate(coin->transform(), {0.f, 360.f, 0.f}, 1.5f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);

    // A body falling onto a static ground and bouncing
    SpriteRenderer* meteor = AddSprite(s, "Meteor", "Sprites/hazards/meteor_medium", {0.f, 3.f, 0.f}, 4);
    auto* rb = meteor->gameObject().AddComponent<Rigidbody2D>();
    (void)rb;
    auto* circle = meteor->gameObject().AddComponent<CircleCollider2D>();
    // With the ground box centred at y -1.5 and 0.2 high, its top is at -1.4, so the meteor
    // touches it when its centre reaches -1.04, a fall of 4.04 from y 3.
    circle->SetRadius(0.36f);
    circle->SetBounciness(0.7f);
    GameObject* ground = s.CreateObject("Ground");
    ground->transform().SetPosition({0.f, -1.5f, 0.f});
    auto* groundRb = ground->AddComponent<Rigidbody2D>();
    // Static keeps the ground in place under gravity and the meteor's hits.
    groundRb->SetBodyType(RigidbodyType2D::Static);
    ground->AddComponent<BoxCollider2D>()->SetSize({5.f, 0.2f});
    auto* groundLine = ground->AddComponent<LineRenderer>();
    // The points repeat the ground's y of -1.5 and span -2.5 to 2.5, the collider's width of 5.
    // Change the position, the box and the line together, or the drawn line will no longer show
    // where the meteor bounces.
    groundLine->SetPositions({{-2.5f, -1.5f, 0.f}, {2.5f, -1.5f, 0.f}});
    groundLine->SetWidth(0.08f);
    groundLine->startColor = {0.3f, 0.9f, 1.f, 1.f};
    groundLine->endColor = {0.7f, 0.4f, 1.f, 1.f};

    // Particles
    GameObject* fx = s.CreateObject("Sparks");
    fx->transform().SetPosition({0.f, -1.5f, 0.f});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->sprite = Resources::LoadSprite("Sprites/fx/glow");
    ps->rateOverTime = 40.f;
    // At a rate of 40 and lifetimes from 0.6 to 1.2, about 0.9 on average, some 36 particles are
    // alive at a time.
    ps->startLifetime = {0.6f, 1.2f};
    ps->startSpeed = {1.f, 2.5f};
    ps->startSize = {0.1f, 0.25f};
    ps->coneAngle = 35.f;
    ps->startColor = {0.5f, 0.9f, 1.f, 1.f};
    ps->colorOverLifetime = true;
    ps->colorStart = {0.6f, 0.95f, 1.f, 1.f};
    // The alpha of 0 fades each particle out by the end of its life, so it does not vanish
    // abruptly.
    ps->colorEnd = {0.6f, 0.3f, 1.f, 0.f};

    // UI: a title and a button that counts its clicks
    GameObject* canvasGo = s.CreateObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto* root = canvasGo->AddComponent<RectTransform>();
    root->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {720.f, 1280.f});
    // Anchored to the top middle of the canvas, so the negative y moves it down; the button below
    // uses the bottom middle and a positive y.
    RectTransform* title = AddRect(s, "Title", &canvasGo->transform(), {0.5f, 1.f}, {0.f, -120.f}, {680.f, 100.f});
    auto* titleText = title->gameObject().AddComponent<Text>();
    titleText->SetText("VEXAR RAID");
    titleText->font = Text::FontKind::Display;
    titleText->fontSize = 72;
    titleText->outline = true;
    titleText->color = {1.f, 0.85f, 0.3f, 1.f};

    RectTransform* btn = AddRect(s, "btnCount", &canvasGo->transform(), {0.5f, 0.f}, {0.f, 160.f}, {360.f, 110.f});
    auto* img = btn->gameObject().AddComponent<Image>();
    img->sprite = Resources::LoadSprite("Sprites/ui/btn_blue");
    img->type = Image::Type::Sliced;
    auto* button = btn->gameObject().AddComponent<Button>();
    // Child of the button and a little smaller: raised by 4, its upper edge is 49 above the
    // middle, within the button's 55.
    RectTransform* label = AddRect(s, "Label", &btn->transform(), {0.5f, 0.5f}, {0.f, 4.f}, {340.f, 90.f});
    auto* labelText = label->gameObject().AddComponent<Text>();
    // Must match the counter's initial 0, since Count() rewrites the label only after a click.
    labelText->SetText("Clicks: 0");
    labelText->font = Text::FontKind::Display;
    labelText->fontSize = 44;
    labelText->outline = true;
    auto* counter = btn->gameObject().AddComponent<ClickCounter>();
    counter->label = labelText;
    // The counter sits on the same object as the button. Its label was set just above, before any
    // click can reach Count().
    button->onClick.AddListener([counter] { counter->Count(); });
}

}  // namespace engine
