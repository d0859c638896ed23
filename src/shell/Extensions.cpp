/*
 * Holds helpers shared by the game's UI: reusing template instances, the button press effect,
 * opening and closing panels, filling labels and playing sounds. InstanceObject and HideObject
 * work as a pair, with hidden children of a container serving as a pool that is searched by name
 * before anything new is built. Click delays a button's action until its press animation has
 * finished. Show and Hide also set the global time scale, so they affect more than the panel they
 * are given.
 */
#include "shell/Extensions.h"

#include <spdlog/spdlog.h>

#include <unordered_map>

#include "data/DataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Catalogue.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "shell/SoundManager.h"

namespace game {

engine::GameObject* Extensions::InstanceObject(engine::Transform* trnParent, const engine::Prefab& templ) {
    if (!trnParent) {
        spdlog::error("InstanceItem: no container for template \"{}\"", templ.name);
        return nullptr;
    }
    const int count = trnParent->childCount();
    for (int i = 0; i < count; ++i) {
        engine::Transform* child = trnParent->GetChild(i);
        engine::GameObject& go = child->gameObject();
        // Only an inactive child with the template's exact name is reused. Its rotation is reset
        // below, but its position, scale and contents stay as they were left, so the caller must
        // set those.
        if (go.activeSelf() || go.name() != templ.name) continue;
        go.SetActive(true);
        child->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        child->SetAsLastSibling();
        return &go;
    }
    if (!templ) {
        spdlog::error("InstanceItem: template \"{}\" has no builder", templ.name);
        return nullptr;
    }
    engine::GameObject* go = trnParent->gameObject().scene().Instantiate(templ, trnParent);
    // The name is what the search above matches, so without this line a hidden instance might
    // never be found again.
    if (go) go->SetName(templ.name);
    return go;
}

void Extensions::HideObject(engine::Transform* trn) {
    if (!trn) return;
    trn->gameObject().SetActive(false);
    // Hidden objects move to the front, where the search starts. After hiding A and then B, B is
    // reused first.
    trn->SetAsFirstSibling();
}

namespace {
// The running press animation per button, so a second press first finishes the first one instead
// of starting from a half-grown scale (which would leave the button enlarged).
std::unordered_map<const engine::Transform*, engine::TweenHandle>& ClickTweens() {
    static std::unordered_map<const engine::Transform*, engine::TweenHandle> tweens;
    return tweens;
}
}  // namespace

void Extensions::Click(engine::Component* target, std::function<void()> callback) {
    if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
    if (!target) {
        if (callback) callback();
        return;
    }
    engine::Transform& t = target->transform();
    auto& tweens = ClickTweens();
    if (auto it = tweens.find(&t); it != tweens.end()) {
        // The entry is erased before Complete, because the earlier press's callback may run there
        // and call Click again, changing the map.
        engine::TweenHandle previous = it->second;
        tweens.erase(it);
        if (previous.IsActive()) previous.Complete();
    }
    // Finished animations are swept out only once more than 64 entries have gathered, which keeps
    // the map from growing with every button ever pressed.
    if (tweens.size() > 64) std::erase_if(tweens, [](const auto& kv) { return !kv.second.IsActive(); });
    // Two yoyo loops make one leg out to kClickScale and one back, so the callback runs after
    // both.
    engine::Tween& tw = engine::Tweens::Scale(t, kClickScale, kClickLeg)
                            .SetLoops(2, engine::LoopType::Yoyo)
                            .SetUpdate(true)
                            .OnComplete([cb = std::move(callback)] {
                                if (cb) cb();
                            });
    tweens[&t] = tw.handle();
}

void Extensions::Show(engine::Component* script, float timeScale) {
    engine::Time::timeScale = timeScale;
    if (script) script->gameObject().SetActive(true);
}

void Extensions::Hide(engine::Component* script) {
    // Returns to 1 whatever the scale was before Show.
    engine::Time::timeScale = 1.f;
    if (script) script->gameObject().SetActive(false);
}

void Extensions::ShowCoin(engine::Component*, engine::Text* txt) {
    if (!txt) return;
    auto* dm = DataManager::Instance();
    txt->SetText(std::to_string(dm ? dm->coin : 0));
}

// The labels it fills, as the catalogue holds them: the caption with the number's place.
[[maybe_unused]] constexpr const char* kShownTexts[] = {N_("Score: {value}"), N_("Map: {value}"), N_("High Score: {value}"),
                                                        N_("Coin: {value}")};

void Extensions::ShowText(engine::Component*, engine::Text* txt, int& param, int value, const std::string& text) {
    // The caller's total changes even without a label. With param 10, value 5 and text "Score: ",
    // param becomes 15 and the label reads "Score: 15".
    param += value;
    if (!txt) return;
    if (text.empty())
        txt->SetText(std::to_string(param));
    else
        txt->SetText(text + "{value}", {{"value", std::to_string(param)}});
}

void Extensions::PlayAudio(engine::AudioSource* target, float volume) {
    if (!target) return;
    target->SetVolume(volume);
    // A stored "sound" of 1 means muted; the volume is set regardless.
    if (engine::Prefs::Get().GetInt("sound") != 1) target->Play();
}

}  // namespace game
