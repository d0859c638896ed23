/*
 * Builds the level map in one pass: it sizes a scroll view from the number of levels, lays
 * planets, path and level nodes along a winding curve, and hands the parts to the manager
 * component it puts on the root. Nodes and path points come from one curve function and one
 * content height, so both must get the same height to meet. Sibling order sets what covers what:
 * planets first, then rails and dashes, the nodes, the highlight and at last the header. The root
 * stays inactive until the manager's fields are filled.
 */
#include "menus/SelectLevelScreen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Catalogue.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "kit/Widgets.h"
#include "levels/MapLoader.h"
#include "menus/ButtonLevel.h"
#include "menus/CoinBalance.h"
#include "menus/Lines.h"
#include "menus/SelectLevelManager.h"

namespace game {

namespace {

using engine::UiBuilder;
using engine::UiRect;

// Layout width in px. NodeAt winds the path about its half, and ToLocal subtracts the same half,
// so the two must keep using one value.
constexpr float kWidth = 720.f;
constexpr float kSpacing = 210.f;  // between two levels, vertically
constexpr float kTop = 430.f;      // room above the last level (under the header)
constexpr float kBottom = 250.f;   // room below the first level
constexpr float kNode = 128.f;
constexpr float kStar = 40.f;      // a result star under a node
constexpr float kStarStep = 38.f;  // between two result stars
constexpr float kSwing = 170.f;   // how far the path winds left and right
constexpr float kDashStep = 9.f;  // px between path points (a dash every kStride points)

// Centre of level i's node in the content: x from the left, y down from the top.
glm::vec2 NodeAt(int i, float contentHeight) {
    // The sine advances 1.05 radians per level, so the path repeats its swing about every six
    // levels and x stays within 190 to 530. Level index 0 sits at x = 360, 250 px above the
    // bottom; index 1 at about x = 507, 210 px higher, since y counts downwards.
    return {kWidth * 0.5f + kSwing * std::sin(static_cast<float>(i) * 1.05f),
            contentHeight - kBottom - static_cast<float>(i) * kSpacing};
}

// Content px (y down from the top edge) -> local units of an element sitting on the content's
// top-centre (its pivot).
glm::vec3 ToLocal(glm::vec2 p) {
    // Local x is measured from the centre line and local y grows upwards, hence the subtracted
    // half width and the negated y. The content point (360, 0) becomes the local origin.
    return {(p.x - kWidth * 0.5f) / engine::RectTransform::kPixelsPerUnit, -p.y / engine::RectTransform::kPixelsPerUnit,
            0.f};
}

// An empty element of no size on the content's top-centre, so its local space is the content's.
engine::RectTransform* Origin(UiBuilder::Parent parent, std::string name) {
    // Both anchors are the same point and the size is zero, so the element stays on the top-centre
    // whatever the content's height is.
    UiRect r;
    r.anchorMin = r.anchorMax = {0.5f, 1.f};
    r.pivot = {0.5f, 0.5f};
    r.sizeDelta = {0.f, 0.f};
    return UiBuilder::MakeRect(parent, std::move(name), r);
}

// Points run from the first level to the last. A segment leaves out its end node, because the next
// segment starts with it; the final node is added after the loop. No point is doubled this way. A
// count of 0 gives an empty path, a count of 1 a single point.
std::vector<glm::vec3> SamplePath(int count, float contentHeight) {
    std::vector<glm::vec3> points;
    for (int i = 0; i + 1 < count; ++i) {
        const glm::vec2 a = NodeAt(i, contentHeight), b = NodeAt(i + 1, contentHeight);
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // The division is cut to a whole number, so the real distance is kDashStep or a little
        // more: the first segment is about 256.6 px long and gives 28 steps of about 9.2 px. The
        // lower bound of 1 keeps the division by steps valid if the spacing is ever made very
        // small.
        const int steps = std::max(1, static_cast<int>(length / kDashStep));
        for (int s = 0; s < steps; ++s) points.push_back(ToLocal(a + (b - a) * (static_cast<float>(s) / steps)));
    }
    if (count > 0) points.push_back(ToLocal(NodeAt(count - 1, contentHeight)));
    return points;
}

// Goes up the map from between the first two levels, one planet every 546 px, and stops 160 px
// below the top. A content height of 1280 gives two planets, at y = 925 and 379. They depend on
// the height alone, so even an empty map gets them.
void BuildPlanets(engine::RectTransform* content, int count, float contentHeight) {
    struct Planet {
        const char* sprite;
        glm::vec2 size;
    };
    static constexpr Planet kPlanets[] = {{"Sprites/ui/planet2", {200.f, 200.f}},
                                          {"Sprites/ui/planet1", {260.f, 200.f}},
                                          {"Sprites/ui/planet4", {220.f, 220.f}},
                                          {"Sprites/ui/planet3", {160.f, 160.f}}};
    int k = 0;
    for (float y = contentHeight - kBottom - kSpacing * 0.5f; y > 160.f; y -= kSpacing * 2.6f, ++k) {
        // On the side the path is not on at that height.
        const int near = std::clamp(static_cast<int>(std::lround((contentHeight - kBottom - y) / kSpacing)), 0,
                                    std::max(0, count - 1));
        // The nearest node comes from solving NodeAt's y for the index. The first planet lies half
        // a spacing up, which rounds to index 1; that node is right of the centre, so the planet
        // goes left. The clamp's upper bound is held at 0 or more, as a count of 0 would otherwise
        // put it below the lower one.
        const bool pathRight = NodeAt(near, contentHeight).x > kWidth * 0.5f;
        const Planet& p = kPlanets[k % 4];
        // The centre is 20 px plus 0.4 of the width from the edge, so a 200 px planet just touches
        // the edge and the 260 px one reaches 6 px past it.
        const float x = pathRight ? 20.f + p.size.x * 0.4f : kWidth - 20.f - p.size.x * 0.4f;
        engine::Image* img =
            UiBuilder::MakeImage(content, "Planet" + std::to_string(k + 1), UiRect::At(x, y, p.size.x, p.size.y),
                                 p.sprite, {1.f, 1.f, 1.f, 0.92f});
        img->raycastTarget = false;
        img->preserveAspect = true;
        // The drift starts from the position the layout gave and lasts 2.2, 2.6 or 3.0 seconds one
        // way, so neighbouring planets do not move in step.
        engine::Tweens::LocalMoveY(img->transform(), img->transform().localPosition().y + 0.1f, 2.2f + 0.4f * (k % 3))
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

// Stars circling the newest level.
engine::GameObject* BuildHighlight(engine::RectTransform* parent) {
    // The stars are children of one empty element, so turning that element carries the whole ring.
    // They stand 60 degrees apart at a radius of 84 px, outside the node's half width of 64.
    engine::RectTransform* eff = UiBuilder::MakeRect(parent, "goEff", UiRect::Centered(0.f, 0.f));
    constexpr int kStars = 6;
    for (int i = 0; i < kStars; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / kStars;
        engine::Image* star = UiBuilder::MakeImage(eff, "Star" + std::to_string(i + 1),
                                                   UiRect::Centered(30.f, 30.f, 84.f * std::cos(a), 84.f * std::sin(a)),
                                                   "Sprites/ui/icon_star");
        star->raycastTarget = false;
        star->preserveAspect = true;
    }
    // A full turn ends at the angle it began with, so the mode has to allow 360 degrees; taking
    // the shortest way would leave nothing to turn. Linear easing hides the seam between loops.
    engine::Tweens::LocalRotate(eff->transform(), {0.f, 0.f, -360.f}, 7.f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
    eff->gameObject().SetActive(false);
    return &eff->gameObject();
}

// Only a name and a build function are stored; no dash exists until the prefab is instantiated
// under a parent.
engine::Prefab DashTemplate() {
    return engine::Prefab{"Dash", [](engine::Scene&, engine::Transform* parent) {
                              engine::Image* img = UiBuilder::MakeImage(parent, "Dash", UiRect::Centered(16.f, 16.f),
                                                                        "Sprites/ui/path_dot");
                              img->raycastTarget = false;
                              return &img->gameObject();
                          }};
}

// Made on demand like the dash. The image ignores presses, so an arrow lying over a level button
// does not block it.
engine::Prefab ArrowTemplate() {
    return engine::Prefab{"ArrowNextLv", [](engine::Scene&, engine::Transform* parent) {
                              engine::Image* img = UiBuilder::MakeImage(
                                  parent, "ArrowNextLv", UiRect::Centered(72.f, 72.f), "Sprites/ui/icon_arrow_down");
                              img->raycastTarget = false;
                              img->preserveAspect = true;
                              return &img->gameObject();
                          }};
}

// Its elements are children of the root and not of the scrolling content, so they stay in place.
// It has to run after the map is built to lie over it.
void BuildHeader(engine::GameObject* root, SelectLevelManager* manager) {
    // A dark strip whose lit rim runs under the header; the map scrolls beneath it.
    engine::Image* shade = UiBuilder::MakeImage(root, "TopShade", UiRect::TopStretch(60.f, 120.f), engine::SpritePtr{},
                                                {0.05f, 0.04f, 0.14f, 0.92f});
    shade->raycastTarget = true;  // the map does not take presses through the header
    engine::Image* bar = UiBuilder::MakePanel(root, "TopBar", UiRect::TopStretch(55.f, 190.f, -30.f, -30.f));
    bar->color = {1.f, 1.f, 1.f, 0.96f};
    // The ribbon's band is centred 43 % down its height, and its sparkles sit 18 % in from each
    // side: the title keeps to the band, between the sparkles. Its tails stop short of the coin box.
    constexpr float kRibbonW = 352.f, kRibbonH = 77.f;
    // A band centre 43 % down is 7 % above the middle, so the title moves up by 77 * 0.07, about
    // 5.4 px. The sparkles leave 64 % of the width between them; the title takes 60 %, about 211
    // px.
    engine::Text* title = kit::Ribbon(root, {.rect = UiRect::Top(66.f, kRibbonW, kRibbonH),
                                             .title = N_("SELECT LEVEL"),
                                             .size = 36,
                                             .titleRect = UiRect::Centered(kRibbonW * 0.6f, 40.f, 0.f, -kRibbonH * 0.07f)});
    title->minFontSize = 24;
    engine::Button* back = kit::RoundButton(
        root, {.name = "btnBack", .rect = UiRect::TopLeft(62.f, 64.f, 96.f, 96.f), .icon = kit::UiSprite("icon_back")});
    back->onClick.AddListener([manager, back] { manager->ClickBack(back); });
    menus::CoinBalance(root, {.rect = UiRect::TopRight(90.f, 66.f, 158.f, 58.f)});
}

}  // namespace

// Adds to the root without clearing it, so call it once per root. The returned manager is a
// component of that root and lives no longer than it.
SelectLevelManager* BuildSelectLevelScreen(engine::Scene& scene, engine::GameObject* root, int levelCount) {
    (void)scene;
    // Activation callbacks must not meet a manager whose lists and pointers are still empty. The
    // earlier state is put back at the end, so a root that came in hidden stays hidden.
    const bool wasActive = root->activeSelf();
    root->SetActive(false);
    // Zero is a valid count and gives a map without levels; only a negative one asks the level
    // assets.
    const int count = levelCount >= 0 ? levelCount : static_cast<int>(MapLoader::ListLevels().size());
    // Ten levels give 430 + 9 * 210 + 250 = 2570 px. Up to three levels would need 1100 px or
    // less, so the minimum of 1280 applies to them.
    const float height = std::max(1280.f, kTop + static_cast<float>(std::max(0, count - 1)) * kSpacing + kBottom);

    engine::ScrollRect* scroll = UiBuilder::MakeScrollView(root, "Map", UiRect::Fill(), height);
    scroll->movementType = engine::ScrollRect::MovementType::Elastic;
    engine::RectTransform* content = scroll->content();

    BuildPlanets(content, count, height);
    // Rails and dashes get their own parents before the nodes are made, which keeps them behind
    // the buttons even though they are filled later.
    engine::RectTransform* rails = Origin(content, "Rails");
    engine::RectTransform* linesRect = Origin(content, "Lines");

    auto* manager = root->AddComponent<SelectLevelManager>();
    manager->content = content;
    manager->scroll = scroll;
    manager->arrowNextLv = ArrowTemplate();
    // Without a renderer the sprites stay empty and the rest of the screen is still built. They
    // are loaded ahead of the loop because SetState and the star images use them there.
    if (engine::Renderer::current())
        manager->nodeSprites = {engine::Resources::LoadSprite("Sprites/ui/level_node_locked"),
                                engine::Resources::LoadSprite("Sprites/ui/level_node"),
                                engine::Resources::LoadSprite("Sprites/ui/level_node_current")};
    if (engine::Renderer::current()) {
        manager->starOn = engine::Resources::LoadSprite("Sprites/ui/icon_star");
        manager->starOff = engine::Resources::LoadSprite("Sprites/ui/icon_star_empty");
    }

    // Each pass adds one entry to btnLevels, lstButtonLevel and btnWatchBest, so index i means
    // level i + 1 in all three lists. Skipping an entry in one of them would break that match.
    for (int i = 0; i < count; ++i) {
        const glm::vec2 at = NodeAt(i, height);
        const std::string number = std::to_string(i + 1);
        // Drawn locked until the manager knows the progress.
        engine::Button* btn = kit::Button(content, {.name = "Level" + number,
                                                    .rect = UiRect::At(at.x, at.y, kNode, kNode),
                                                    .sprite = kit::UiSprite("level_node_locked")});
        auto* img = btn->gameObject().GetComponent<engine::Image>();
        img->type = engine::Image::Type::Simple;
        img->preserveAspect = true;
        // The locked face already tells the state, so a disabled node is dimmed slightly to 0.9
        // and not greyed.
        btn->greyWhenDisabled = false;
        btn->colors.disabled = {0.9f, 0.9f, 0.9f, 1.f};
        engine::Text* label = kit::Text(btn, {.name = "Text",
                                              .rect = UiRect::Centered(80.f, 60.f, 0.f, 2.f),
                                              .text = number,
                                              .size = 46,
                                              .look = {.outlineWidth = 3.f}});
        engine::Image* lock = kit::Icon(
            btn,
            {.name = "imgLock", .rect = UiRect::At(100.f, 100.f, 48.f, 48.f), .sprite = kit::UiSprite("icon_lock")});

        auto* bl = btn->gameObject().AddComponent<ButtonLevel>();
        bl->txtLevel = label;
        bl->objLock = &lock->gameObject();
        // The best result: three stars in an arc over the node's lower rim.
        for (int s = 0; s < 3; ++s) {
            // Offsets are -38, 0 and 38 px, which puts the star centres at x = 26, 64 and 102 on
            // the 128 px node. The middle one sits 8 px lower and so forms the arc.
            const float dx = static_cast<float>(s - 1) * kStarStep;
            engine::Image* star = UiBuilder::MakeImage(
                btn, "imgStar" + std::to_string(s + 1),
                UiRect::At(kNode * 0.5f + dx, kNode - 4.f + (s == 1 ? 8.f : 0.f), kStar, kStar), manager->starOn);
            star->preserveAspect = true;
            star->raycastTarget = false;
            bl->imgStars[static_cast<size_t>(s)] = star;
        }
        // A line belongs to the stretch that leads to its level from the one before, so the first
        // level has none. It starts as a 10 by 8 px stub at the rails' origin.
        if (i > 0) {
            engine::Image* line = UiBuilder::MakeImage(rails, "line" + number, UiRect::Centered(10.f, 8.f),
                                                       engine::SpritePtr{}, {0.45f, 0.8f, 1.f, 0.22f});
            line->raycastTarget = false;
            bl->line = &line->rectTransform();
        }
        // On the inner side of the node, where the path leaves room.
        const float side = at.x > kWidth * 0.5f ? -1.f : 1.f;
        // 112 px from centre to centre leaves 10 px between the node's half width of 64 and this
        // button's 38. Level 1 is exactly on the centre line and counts as left, so its button
        // goes to the right, at x = 472.
        engine::Button* watch = kit::RoundButton(content, {.name = "btnWatchBest" + number,
                                                           .rect = UiRect::At(at.x + side * 112.f, at.y - 8.f, 76.f, 76.f),
                                                           .icon = kit::UiSprite("icon_video"),
                                                           .caption = N_("BEST RUN")});
        // The level number is copied into the listener, because i changes with the next pass. It
        // counts from 1, as the stored result names do.
        watch->onClick.AddListener([manager, watch, level = i + 1] { manager->ClickWatchBest(watch, level); });
        watch->gameObject().SetActive(false);
        manager->btnWatchBest.push_back(watch);
        // Comes after the label, lock, stars and line are assigned, so the state is applied to a
        // complete node.
        bl->SetState(ButtonLevel::State::Locked, manager->nodeSprites);
        manager->btnLevels.push_back(btn);
        manager->lstButtonLevel.push_back(bl);
    }
    // front() is undefined on an empty list, so objLevel stays null on a map without levels.
    if (!manager->btnLevels.empty()) manager->objLevel = &manager->btnLevels.front()->gameObject();
    manager->goEff = BuildHighlight(content);

    auto* lines = linesRect->gameObject().AddComponent<Lines>();
    lines->go = DashTemplate();
    if (engine::Renderer::current())
        lines->spriteLines = {engine::Resources::LoadSprite("Sprites/ui/path_dot"),
                              engine::Resources::LoadGreySprite("Sprites/ui/path_dot")};
    lines->selectLevel = manager;
    lines->scroll = scroll;
    // The same count and height as for the buttons, so the path runs through the node centres. The
    // points are valid as they are only under an element made by Origin.
    lines->pathData = SamplePath(count, height);
    manager->lines = lines;

    BuildHeader(root, manager);
    // The map opens on the first level.
    scroll->SetVerticalNormalizedPosition(0.f);
    root->SetActive(wasActive);
    return manager;
}

}  // namespace game
