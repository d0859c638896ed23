/*
 * Builds UI elements as game objects, from single images and labels up to whole dialogs. Apart
 * from the root canvas, every element starts in NewElement, which creates the object under its
 * parent and places its RectTransform; the factories then add a graphic, and larger ones are
 * composed of smaller ones. They share one style object whose values are copied in while building,
 * so changing it affects only elements built later. The returned pointers let callers adjust an
 * element after its defaults are set.
 */
#include "engine/ui/UiBuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Modal.h"

namespace engine {

// A null object or component gives a null transform, which NewElement takes to mean the root of
// the current scene. The pointer must be typed: a bare nullptr is ambiguous between the three
// constructors.
UiBuilder::Parent::Parent(GameObject* object) : t(object ? &object->transform() : nullptr) {}
UiBuilder::Parent::Parent(Component* component) : t(component ? &component->transform() : nullptr) {}

UiBuilder::Style& UiBuilder::style() {
    // Created on the first call and shared by all callers through a mutable reference.
    static Style s;
    return s;
}

SpritePtr UiBuilder::LoadSprite(std::string_view path) {
    // Null is an ordinary result here: panels, buttons and bars test for it and switch to a flat
    // colour.
    if (path.empty() || !Renderer::current()) return nullptr;
    return Resources::LoadSprite(path);
}

namespace {
GameObject* NewElement(UiBuilder::Parent parent, std::string name, const UiRect& rect, RectTransform** rtOut = nullptr) {
    // A parent decides the scene, so building under an object of a scene that isn't current still
    // works. Without a parent there must be a current scene.
    Scene* scene = parent.t ? &parent.t->gameObject().scene() : Scene::current();
    GameObject* go = scene->CreateObject(std::move(name), parent.t);
    auto* rt = go->AddComponent<RectTransform>();
    rect.Apply(*rt);
    if (rtOut) *rtOut = rt;
    return go;
}
}  // namespace

Canvas* UiBuilder::MakeCanvas(Scene& scene, std::string name, int sortingOrder) {
    GameObject* go = scene.CreateObject(std::move(name));
    auto* rt = go->AddComponent<RectTransform>();
    UiRect::Fill().Apply(*rt);
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

RectTransform* UiBuilder::MakeRect(Parent parent, std::string name, const UiRect& rect) {
    RectTransform* rt = nullptr;
    NewElement(parent, std::move(name), rect, &rt);
    return rt;
}

Image* UiBuilder::MakeImage(Parent parent, std::string name, const UiRect& rect, SpritePtr sprite, glm::vec4 color) {
    GameObject* go = NewElement(parent, std::move(name), rect);
    auto* img = go->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    return img;
}

Image* UiBuilder::MakeImage(Parent parent, std::string name, const UiRect& rect, std::string_view spritePath,
                            glm::vec4 color) {
    return MakeImage(parent, std::move(name), rect, LoadSprite(spritePath), color);
}

Image* UiBuilder::MakePanel(Parent parent, std::string name, const UiRect& rect, SpritePtr sprite) {
    if (!sprite) sprite = LoadSprite(style().panelSprite);
    // The sprite is passed by copy because the same call also tests it to pick the colour;
    // arguments have no fixed evaluation order, so a move could empty it first. White leaves the
    // sprite's own colours untinted.
    Image* img = MakeImage(parent, std::move(name), rect, sprite, sprite ? glm::vec4(1.f) : style().flatPanelColor);
    img->type = Image::Type::Sliced;
    return img;
}

Text* UiBuilder::MakeText(Parent parent, std::string name, const UiRect& rect, std::string text, int size,
                          Text::FontKind font, Text::HAlign align) {
    GameObject* go = NewElement(parent, std::move(name), rect);
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size > 0 ? size : style().textSize;
    t->font = font;
    t->hAlign = align;
    t->color = style().textColor;
    t->bestFit = true;
    return t;
}

Text* UiBuilder::MakeTitle(Parent parent, std::string name, const UiRect& rect, std::string text, int size) {
    // The title size is settled here because MakeText would turn 0 into the smaller body size: by
    // default 60 is wanted, not 32.
    Text* t = MakeText(parent, std::move(name), rect, std::move(text), size > 0 ? size : style().titleSize,
                       Text::FontKind::Display);
    t->color = style().titleColor;
    t->outline = true;
    t->outlineWidth = 3.f;
    t->outlineColor = style().outlineColor;
    t->shadow = true;
    return t;
}

Button* UiBuilder::MakeButton(Parent parent, std::string name, std::string label, SpritePtr sprite, const UiRect& rect,
                              std::function<void()> onClick) {
    UiRect r = rect;
    // With differing y anchors the height also depends on the parent, so sizeDelta.y alone isn't
    // the height and the minimum is not applied. Otherwise a 60 px button becomes 88 px with the
    // default style.
    const bool stretchedY = r.anchorMin.y != r.anchorMax.y;
    if (!stretchedY && r.sizeDelta.y < style().minButtonHeight) r.sizeDelta.y = style().minButtonHeight;
    if (!sprite) sprite = LoadSprite(style().buttonSprite);
    Image* img = MakeImage(parent, std::move(name), r, sprite, sprite ? glm::vec4(1.f) : style().flatButtonColor);
    img->type = Image::Type::Sliced;
    auto* b = img->gameObject().AddComponent<Button>();
    b->SetTargetGraphic(img);
    if (!label.empty()) {
        // The pill's face sits above its base lip: keep the label on the face.
        Text* t = MakeText(img, "Text", UiRect::Fill(18.f, 8.f, 18.f, 18.f), std::move(label), style().buttonTextSize,
                           Text::FontKind::Display);
        t->outline = true;
        t->outlineColor = style().outlineColor;
    }
    // An empty callback is not registered, so listenerCount() counts only real listeners.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

Text* UiBuilder::MakeLabel(Parent parent, std::string name, const UiRect& rect, std::string text, int size,
                           glm::vec4 color, Text::FontKind font, Text::HAlign align) {
    Text* t = MakeText(parent, std::move(name), rect, std::move(text), size, font, align);
    t->color = color;
    // Taken from the resolved fontSize, not the argument, so size 0 works too: 32 gives a minimum
    // of 16. It replaces Text's fixed minimum of 14.
    t->minFontSize = t->fontSize / 2;
    t->outline = true;
    t->shadow = font == Text::FontKind::Display;
    return t;
}

Image* UiBuilder::MakeIcon(Parent parent, std::string name, const UiRect& rect, SpritePtr sprite) {
    Image* img = MakeImage(parent, std::move(name), rect, std::move(sprite));
    img->preserveAspect = true;
    // Presses pass to what lies beneath, which keeps an icon on a button from blocking it.
    img->raycastTarget = false;
    return img;
}

Button* UiBuilder::MakeIconButton(Parent parent, std::string name, SpritePtr base, SpritePtr icon, const UiRect& rect,
                                  std::function<void()> onClick, float iconScale, std::string iconName) {
    Image* img = MakeImage(parent, std::move(name), rect, base, glm::vec4(1.f));
    img->preserveAspect = true;
    auto* b = img->gameObject().AddComponent<Button>();
    b->SetTargetGraphic(img);
    if (icon) {
        glm::vec2 s = img->rectTransform().size();
        // The shorter side keeps the icon inside on both axes: a 100 x 80 button at scale 0.62
        // gets a 49.6 px icon.
        float side = std::min(s.x, s.y) * iconScale;
        MakeIcon(img, std::move(iconName), UiRect::Centered(side, side, 0.f, -4.f), std::move(icon));
    }
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

Button* UiBuilder::MakePillButton(Parent parent, std::string name, const UiRect& rect, SpritePtr sprite,
                                  std::string caption, SpritePtr icon, int captionSize, std::function<void()> onClick) {
    // The empty label stops MakeButton from adding its own "Text" child; the caption is added
    // below as "txt".
    Button* b = MakeButton(parent, std::move(name), "", std::move(sprite), rect, std::move(onClick));
    // Read back from the element instead of rect, since MakeButton may have raised the height.
    const glm::vec2 size = b->gameObject().GetComponent<RectTransform>()->size();
    // The face sits above the base lip: icon and caption are centred on it.
    const float faceY = size.y * 0.46f;
    float textX = 20.f;
    if (icon) {
        // Centred at x 60 and 64 px wide, the icon spans 28 to 92, so the caption starting at 96
        // clears it by 4 px.
        MakeIcon(b, "icon", UiRect::At(60.f, faceY, 64.f, 64.f), std::move(icon));
        textX = 96.f;
    }
    // Keeps 24 px free on the right. A 400 px button with an icon leaves 280 px, centred at 236,
    // so the caption spans 96 to 376. The button must be wider than 120 px with an icon, or 44 px
    // without, to leave any room.
    const float textW = size.x - textX - 24.f;
    MakeLabel(b, "txt", UiRect::At(textX + textW * 0.5f, faceY, textW, size.y * 0.76f), std::move(caption), captionSize);
    return b;
}

UiBuilder::Dialog UiBuilder::MakeDialog(Parent parent, std::string name, float cardTop, float cardHeight,
                                        std::string title, float cardWidth) {
    Dialog d;
    d.root = MakeRect(parent, std::move(name), UiRect::Fill());
    // UiNavigator limits the focus to controls under the object holding the Modal, so the dialog's
    // controls must be added somewhere below root.
    d.root->gameObject().AddComponent<Modal>();
    d.dim = MakeOverlay(d.root, "goBg", style().dialogDimColor);
    // UiRect::Top takes the vertical centre, hence the half height: cardTop 200 and cardHeight 600
    // give a centre of 500.
    d.card = MakePanel(d.root, "card", UiRect::Top(cardTop + cardHeight * 0.5f, cardWidth, cardHeight));
    const float headerW = cardWidth - 80.f, headerH = 104.f;
    // Centred 2 px below the card's top edge, the 104 px ribbon rises 50 px above the card and
    // covers its first 54 px. Content placed on the card should start below that.
    d.header = MakeImage(d.root, "header", UiRect::Top(cardTop + 2.f, headerW, headerH), style().headerSprite);
    d.header->raycastTarget = false;
    d.title = MakeLabel(d.header, "txtTitle", UiRect::Top(43.f, headerW - 140.f, 62.f), std::move(title), 48);
    return d;
}

ScrollRect* UiBuilder::MakeScrollView(Parent parent, std::string name, const UiRect& rect, float contentHeight) {
    // A clear image over the whole view, so drags between the items scroll too.
    Image* view = MakeImage(parent, std::move(name), rect, SpritePtr{}, glm::vec4(1.f, 1.f, 1.f, 0.f));
    GameObject& go = view->gameObject();
    go.AddComponent<RectMask>();
    auto* sr = go.AddComponent<ScrollRect>();
    RectTransform* content = MakeRect(&go, "Content", UiRect::TopStretch(0.f, contentHeight));
    // The pivot is put on the top edge before the position is set, so a zero offset lines the
    // content's top up with the view's.
    content->SetPivot({0.5f, 1.f});
    content->SetAnchoredPosition({0.f, 0.f});
    sr->SetContent(content);
    // The view is its own viewport: one object holds the image, mask and ScrollRect. UiNavigator
    // also sizes its scroll steps from this rect.
    sr->SetViewport(view->gameObject().GetComponent<RectTransform>());
    return sr;
}

Image* UiBuilder::MakeOverlay(Parent parent, std::string name, glm::vec4 color) {
    SpritePtr s = LoadSprite(style().overlaySprite);
    // The colour is used with or without a sprite, so a missing one still leaves a flat dim.
    return MakeImage(parent, std::move(name), UiRect::Fill(), s, color);
}

Image* UiBuilder::MakeBar(Parent parent, std::string name, const UiRect& rect, float fill) {
    Image* back = MakeImage(parent, std::move(name), rect, LoadSprite(style().barBackSprite),
                            glm::vec4(1.f));
    back->type = Image::Type::Sliced;
    back->raycastTarget = false;
    // An untinted image without a sprite would be plain white, so the back and the fill each check
    // their own sprite and take a flat colour.
    if (!back->sprite) back->color = {0.05f, 0.04f, 0.12f, 0.9f};
    Image* f = MakeImage(back, "Fill", UiRect::Fill(), LoadSprite(style().barFillSprite), glm::vec4(1.f));
    if (!f->sprite) f->color = {0.55f, 0.9f, 0.2f, 1.f};
    f->type = Image::Type::Filled;
    f->fillMethod = Image::FillMethod::Horizontal;
    // Only this starting value is clamped, so 1.3 becomes 1; callers that set fillAmount later
    // must keep it within 0 to 1 themselves.
    f->fillAmount = std::clamp(fill, 0.f, 1.f);
    f->raycastTarget = false;
    return f;
}

}  // namespace engine
