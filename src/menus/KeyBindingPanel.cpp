/*
 * Lets the player rebind the keyboard, one row per bound action. Press hands Input a callback for
 * the next key, the callback passes the scancode to Take, and Take checks it against the current
 * bindings before storing the new set. Between those steps waiting_ holds the state:
 * BoundAction::Count means that no row waits. Show redraws the rows from waiting_ and Input's
 * bindings, so it has to follow a change to either. Whatever ends a wait also has to clear Input's
 * capture, as StopWaiting and Take do.
 */
#include "menus/KeyBindingPanel.h"

#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kit/Widgets.h"
#include "shell/Comfort.h"
#include "shell/Extensions.h"
#include "shell/SoundManager.h"

namespace game {

using engine::BoundAction;
using engine::Input;
using engine::UiRect;

// The panel's texts, in one place (patterns for the catalogue).
namespace {
constexpr const char* kTitle = N_("KEYS");
// Indexed by the value of BoundAction, so the order must follow that enum. The array's size is
// fixed by kBoundActions: a name left out would become a null pointer at the end, not a compile
// error.
constexpr const char* kActionNames[engine::kBoundActions] = {N_("STEER UP"), N_("STEER DOWN"), N_("STEER LEFT"),
                                                              N_("STEER RIGHT"), N_("ROCKET"), N_("PAUSE"),
                                                              N_("BACK")};
// Names in braces are filled from the list given to SetText. The flag in each entry is true for
// action names, which are catalogue texts, and false for key labels.
constexpr const char* kPressAKey = N_("PRESS A KEY FOR {action}");
constexpr const char* kWaitingKey = N_("PRESS A KEY");
constexpr const char* kTaken = N_("{key} IS ALREADY {action}: CHOOSE ANOTHER KEY");
constexpr const char* kFixed = N_("{key} CANNOT BE CHANGED: CHOOSE ANOTHER KEY");
constexpr const char* kBound = N_("{action} IS NOW {key}");
constexpr const char* kNotStored = N_("THE KEYS COULD NOT BE SAVED");
constexpr const char* kWereReset = N_("KEYS RESET TO DEFAULTS");
constexpr const char* kResetLabel = N_("RESET TO DEFAULTS");
constexpr const char* kCloseLabel = N_("CLOSE");
constexpr const char* kFixedNote = N_("THE ARROWS, ENTER AND F11 ALWAYS WORK");

// Takes a real action only. Count, the idle value of waiting_, has no entry in the table.
const char* NameOf(BoundAction a) { return kActionNames[static_cast<int>(a)]; }

void Click() {
    if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
}
}  // namespace

void KeyBindingPanel::Awake() { s_instance = this; }

void KeyBindingPanel::OnDestroy() {
    // Clears the shared reference only if it still points here, so that destroying an old panel
    // does not unregister a newer one that has woken since.
    if (s_instance.raw() == this) s_instance.reset();
}

// Each opening starts without the last visit's message and reads the bindings afresh.
void KeyBindingPanel::OnEnable() {
    if (message) message->SetText("");
    Show();
}

// However the panel gets switched off, the capture ends with it, so a key pressed later is not
// taken as a binding.
void KeyBindingPanel::OnDisable() { StopWaiting(); }

void KeyBindingPanel::Show() {
    const engine::KeyBindings& keys = Input::bindings();
    for (int i = 0; i < engine::kBoundActions; ++i) {
        engine::Text* t = rows[static_cast<size_t>(i)].key;
        if (!t) continue;
        if (waiting_ == static_cast<BoundAction>(i)) {
            // The same Text shows both the prompt and key names, so the flag must be set in both
            // branches.
            t->translate = true;
            t->SetText(kWaitingKey);
        } else {
            t->translate = false;  // a key's name is the keyboard's, not a text of ours
            t->SetText(Input::KeyLabel(keys[static_cast<size_t>(i)]));
        }
    }
}

void KeyBindingPanel::StopWaiting() {
    // With no wait in progress this leaves Input's capture alone and skips the redraw.
    if (!waiting()) return;
    // Reset before Show, which would otherwise draw the prompt again instead of the key.
    waiting_ = BoundAction::Count;
    Input::CaptureNextKey(nullptr);
    Show();
}

void KeyBindingPanel::Press(BoundAction action) {
    Click();
    if (waiting_ == action) {
        StopWaiting();
        if (message) message->SetText("");
        return;
    }
    // Pressing another row during a wait simply moves the wait there. Should the earlier row's
    // callback still run, Take drops it because its action no longer matches.
    waiting_ = action;
    // The callback may outlive the panel, so it holds a Ref and does nothing if the panel is gone
    // by the time a key comes.
    engine::Ref<KeyBindingPanel> self(this);
    Input::CaptureNextKey([self, action](int scancode) {
        if (KeyBindingPanel* p = self.get()) p->Take(action, scancode);
    });
    if (message) message->SetText(kPressAKey, {{"action", NameOf(action), true}});
    Show();
}

void KeyBindingPanel::Take(BoundAction action, int scancode) {
    if (waiting_ != action) return;
    // The wait ends before the key is checked, so a refused key also leaves the row idle, showing
    // the binding it had.
    waiting_ = BoundAction::Count;
    Input::CaptureNextKey(nullptr);
    // A working copy: a refusal returns without having touched the bindings in use.
    engine::KeyBindings keys = Input::bindings();
    const std::string label = Input::KeyLabel(scancode);
    if (const auto conflict = Input::CheckBinding(keys, action, scancode)) {
        if (message) {
            // Only a Taken refusal names the other action; the remaining case reports the key
            // alone.
            if (conflict->why == Input::Refusal::Taken)
                message->SetText(kTaken, {{"key", label, false}, {"action", NameOf(conflict->other), true}});
            else
                message->SetText(kFixed, {{"key", label, false}});
        }
        Show();
        return;
    }
    keys[static_cast<size_t>(action)] = scancode;
    const bool stored = comfort::StoreBindings(keys);
    if (message) {
        if (stored)
            message->SetText(kBound, {{"action", NameOf(action), true}, {"key", label, false}});
        else
            message->SetText(kNotStored);
    }
    Show();
}

void KeyBindingPanel::ResetToDefaults() {
    Click();
    // Ends the wait first, so that a pending capture cannot change a key after the defaults are
    // back.
    StopWaiting();
    const bool stored = comfort::StoreBindings(Input::DefaultBindings());
    if (message) message->SetText(stored ? kWereReset : kNotStored);
    Show();
}

void KeyBindingPanel::Close() {
    StopWaiting();
    Extensions::Hide(this);
}

// During a wait the first call only cancels it; the next one closes the panel.
void KeyBindingPanel::Back() {
    if (waiting()) {
        StopWaiting();
        if (message) message->SetText("");
        return;
    }
    Close();
}

// As tall as the settings panel it opens over, so that it hides it whole.
KeyBindingPanel* BuildKeyBindingPanel(engine::GameObject* home) {
    engine::RectTransform* root = engine::UiBuilder::MakeRect(home, "panelKeys", UiRect::Fill());
    // Inactive until opened, so OnEnable first runs when the rows and the message text exist.
    root->gameObject().SetActive(false);
    engine::Image* panel = kit::Dialog(root, {.title = kTitle, .width = 600.f, .height = 1140.f});
    auto* p = root->gameObject().AddComponent<KeyBindingPanel>();
    for (int i = 0; i < engine::kBoundActions; ++i) {
        const auto action = static_cast<BoundAction>(i);
        // Centres run from 150 to 750 for the seven actions, and the last row ends at 794, above
        // the note at 838.
        engine::Button* b = kit::Button(panel, {.name = std::string("btnKey") + std::to_string(i),
                                                .rect = UiRect::Top(150.f + 100.f * static_cast<float>(i), 500.f, 88.f),
                                                .label = "",
                                                .sprite = kit::UiSprite("btn_blue"),
                                                .onClick = [p, action] { p->Press(action); }});
        kit::Text(b, {.name = "Action",
                      .rect = UiRect::Fill(30.f, 8.f, 220.f, 18.f),
                      .text = NameOf(action),
                      .size = 34,
                      .align = kit::Align::Left,
                      .look = kit::look::kCaption});
        // On a button 500 wide the action's text spans 30 to 280 and the key's 280 to 470, so they
        // meet without overlapping. Show fills in the text on opening.
        engine::Text* key = kit::Text(b, {.name = "Key",
                                          .rect = UiRect::Fill(280.f, 8.f, 30.f, 18.f),
                                          .text = "",
                                          .size = 34,
                                          .colour = kit::colour::kTitle,
                                          .align = kit::Align::Right,
                                          .look = kit::look::kNumber});
        p->rows[static_cast<size_t>(i)] = {b, key};
    }
    kit::Text(panel, {.name = "txtFixed",
                      .rect = UiRect::Top(838.f, 520.f, 36.f),
                      .text = kFixedNote,
                      .size = 24,
                      .colour = kit::colour::kNote,
                      .look = kit::look::kBody});
    p->message = kit::Text(panel, {.name = "txtMessage",
                                   .rect = UiRect::Top(900.f, 520.f, 70.f),
                                   .text = "",
                                   .size = 28,
                                   .colour = kit::colour::kWarning,
                                   .look = kit::look::kBody,
                                   .wrap = true});
    kit::Button(panel, {.name = "btnReset",
                        .rect = UiRect::Bottom(84.f, 300.f, 100.f, -110.f),
                        .label = kResetLabel,
                        .sprite = kit::UiSprite("btn_orange"),
                        .onClick = [p] { p->ResetToDefaults(); }});
    kit::Button(panel, {.name = "btnClose",
                        .rect = UiRect::Bottom(84.f, 200.f, 100.f, 160.f),
                        .label = kCloseLabel,
                        .sprite = kit::UiSprite("btn_red"),
                        .onClick = [p] {
                            // The sound is played here because Back also calls Close; Press and
                            // ResetToDefaults play their own.
                            Click();
                            p->Close();
                        }});
    // Placed after the loop because it needs the button stored in rows[0].
    if (auto* m = root->gameObject().GetComponent<engine::Modal>()) m->primary = &p->rows[0].button->gameObject();
    return p;
}

}  // namespace game
