// The catalogues against the game: every label's text is one of the catalogue's, each language
// translates every text keeping its placeholders, the fonts hold every letter, and the longest
// translation of each label fits its box on every screen.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/WholeGameScene.h"
#include "engine/app/Languages.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Font.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/GameManager.h"

namespace fs = std::filesystem;
using engine::Catalogue;

namespace {

// The catalogues are read from the folder of the built program, so they must have been built
// before these tests run.
const fs::path kBuild = fs::path(VEXAR_BINARY).parent_path();
// English is left out because its texts are the keys that the other catalogues translate.
constexpr const char* kTranslated[] = {"de", "vi"};

// A file that is missing or malformed fails the running test but does not end it: the caller goes
// on with an empty catalogue.
Catalogue Load(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string err;
    auto c = Catalogue::Parse(bytes, &err);
    EXPECT_TRUE(c) << file << ": " << err;
    return c ? *c : Catalogue();
}

// Every English text of the template.
const Catalogue& Msgids() {
    // Parsed at the first call and shared by the later tests of the same process.
    static const Catalogue c = Load(kBuild / "po" / "msgids.mo");
    return c;
}

// Tells wording from mere numbers and signs: "12/30" has no letters and needs no translation.
// Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters.
bool HasLetters(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
}

// Decodes UTF-8, which the input is expected to be. The lead byte gives the length and the top
// bits, and each following byte adds six more. The bytes C3 94 give 3, then 3 * 64 + 20 = 212,
// which is U+00D4.
std::vector<char32_t> CodePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7f >> n);
        // The bound on i + k keeps a sequence cut off at the end of the string from being read
        // past it.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3f);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// Walks up to the root and puts each parent's name in front, giving paths such as
// "Canvas/Home/..." for the failure messages and for finding labels by name.
std::string PathOf(engine::Transform& t) {
    std::string p = t.gameObject().name();
    for (engine::Transform* a = t.parent(); a; a = a->parent()) p = a->gameObject().name() + "/" + p;
    return p;
}

// Depth first, parent before children. Whether an object is active is not tested, so a walk from
// the canvas does not stop at hidden screens.
void CollectTexts(engine::Transform& t, std::vector<engine::Text*>& out) {
    if (auto* text = t.gameObject().GetComponent<engine::Text>()) out.push_back(text);
    for (engine::Transform* c : t.children()) CollectTexts(*c, out);
}

// Runs the whole game scene with the built catalogues, and gives the tests one walk over its
// labels.
struct TranslationsTest : gametest::WholeGameScene {
    void SetUp() override {
        // Added before the base class sets the scene up, so the languages can already be found at
        // that point.
        engine::Languages::AddCatalogueDir(kBuild / "Locale");
        WholeGameScene::SetUp();
    }
    std::map<std::string, engine::GameObject*> templates_;
    void TearDown() override {
        // The language in use is global state, so it is put back to English for whichever test
        // runs next.
        Catalogue::UseEnglish();
        WholeGameScene::TearDown();
    }
    // Every label of every screen and of every screen and popup template, each visit's labels
    // handed to `visit` while that screen is up.
    template <class F>
    void ForEachScreen(F visit) {
        for (game::Scene s : {game::Scene::HOME, game::Scene::SELECTLEVEL, game::Scene::SHOP, game::Scene::GAMEPLAY}) {
            game::GameManager::Instance()->ChangeState(s);
            // Ten frames, about 0.17 s, let the new screen settle. That is well short of the 2 s
            // for which the loading overlay covers gameplay.
            for (int i = 0; i < 10; ++i) scene->Step(1 / 60.f);
            std::vector<engine::Text*> texts;
            if (engine::GameObject* canvas = scene->Find("Canvas")) CollectTexts(canvas->transform(), texts);
            visit(std::string(game::ToString(s)), texts);
        }
        engine::GameObject* canvas = scene->Find("Canvas");
        // A fatal assertion leaves only this function; the calling test carries on with what it
        // has collected so far.
        ASSERT_NE(canvas, nullptr);
        for (const std::string& path : engine::Resources::PrefabPaths()) {
            if (!path.starts_with("Popups/") && !path.starts_with("Screens/")) continue;
            // Made once and kept, as the game keeps its screens and popups once made.
            engine::GameObject*& go = templates_[path];
            // The map entry starts as null, so the template is instantiated on the first walk and
            // reused when a test walks the screens again for another language.
            if (!go) go = scene->Instantiate(*engine::Resources::GetPrefab(path), &canvas->transform());
            go->SetActive(true);
            scene->Step(1 / 60.f);
            std::vector<engine::Text*> texts;
            CollectTexts(go->transform(), texts);
            visit(path, texts);
            // Hidden again so that the next template is not laid out and measured with this one
            // still showing.
            go->SetActive(false);
        }
    }
};

}  // namespace

TEST_F(TranslationsTest, EveryLabelOfEveryScreenShowsATextOfTheCatalogue) {
    // With an empty template every label would be reported as missing, so the test stops here
    // instead.
    ASSERT_GT(Msgids().size(), 0u);
    // Problems are gathered and reported together, so one run names every label to mark. The set
    // also sorts them and drops repeats.
    std::set<std::string> missing;
    ForEachScreen([&](const std::string& screen, const std::vector<engine::Text*>& texts) {
        // Looks at the source text of the label, not the shown one, since that is the key of the
        // catalogue. Labels that opt out of translation or hold no letters are passed over.
        for (engine::Text* t : texts)
            if (t->translate && HasLetters(t->text) && Msgids().Find(t->text).empty())
                missing.insert(screen + ": " + PathOf(t->transform()) + " \"" + t->text + "\"");
    });
    std::string list;
    for (const auto& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "texts that are not in po/vexar-raid.pot (mark them N_(\"...\") and run make pot):"
                                 << list;
}

TEST_F(TranslationsTest, EachLanguageTranslatesEveryTextKeepingItsPlaceholders) {
    for (const char* lang : kTranslated) {
        const Catalogue c = Load(kBuild / "Locale" / (std::string(lang) + ".mo"));
        std::string untranslated, placeholders;
        for (const auto& [id, _] : Msgids().entries()) {
            std::string_view str = c.Find(id);
            // Reported as untranslated only; comparing placeholders with an empty string would
            // list the same text a second time.
            if (str.empty()) {
                untranslated += "\n  \"" + id + "\"";
                continue;
            }
            // Sorted before the comparison because a translation may put its placeholders in
            // another order. A name that is lost, added or misspelt still makes the lists differ:
            // "Tips:{tip}" has to keep {tip}.
            auto want = Catalogue::Placeholders(id), got = Catalogue::Placeholders(str);
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            if (want != got) placeholders += "\n  \"" + id + "\" -> \"" + std::string(str) + "\"";
        }
        EXPECT_TRUE(untranslated.empty()) << "po/" << lang << ".po leaves untranslated (or fuzzy):" << untranslated;
        EXPECT_TRUE(placeholders.empty()) << "po/" << lang << ".po changes the placeholders of:" << placeholders;
    }
}

TEST_F(TranslationsTest, TheFontsHoldEveryLetterOfEveryLanguage) {
    // English is included here, since the fonts have to draw the source texts as well.
    for (const char* lang : {"en", "de", "vi"}) {
        ASSERT_TRUE(engine::Languages::Use(lang));
        for (engine::Font* font : {engine::Font::Display(32), engine::Font::Body(32)}) {
            ASSERT_NE(font, nullptr);
            std::set<char32_t> lacking;
            // Checks the translated texts letter by letter. Control characters below 0x20, line
            // breaks among them, have no glyph to look for and are skipped.
            for (const auto& [id, _] : Msgids().entries())
                for (char32_t cp : CodePoints(Catalogue::Translate(id)))
                    if (cp >= 0x20 && cp != '\n' && !TTF_GlyphIsProvided32(font->ttf(), static_cast<Uint32>(cp))) lacking.insert(cp);
            std::string list;
            for (char32_t cp : lacking) list += " U+" + std::to_string(static_cast<unsigned>(cp));
            EXPECT_TRUE(lacking.empty()) << lang << ": " << font->path() << " lacks" << list;
        }
    }
}

TEST_F(TranslationsTest, EveryLabelFitsItsBoxInEveryLanguage) {
    for (const char* lang : {"en", "de", "vi"}) {
        ASSERT_TRUE(engine::Languages::Use(lang));
        std::set<std::string> overflowing;
        // The walk is repeated for each language, so the labels are measured with the texts of
        // that language in place.
        ForEachScreen([&](const std::string& screen, const std::vector<engine::Text*>& texts) {
            for (engine::Text* t : texts) {
                const glm::vec2 box = t->rectTransform().size();
                // Empty labels and boxes under one pixel in either direction have nothing to
                // measure and are left out.
                if (t->Shown().empty() || box.x < 1.f || box.y < 1.f || t->Fits()) continue;
                overflowing.insert(screen + ": " + PathOf(t->transform()) + " \"" + t->Shown() + "\" at " +
                                   std::to_string(t->EffectiveFontSize()) + " px in " + std::to_string(int(box.x)) +
                                   "x" + std::to_string(int(box.y)));
            }
        });
        std::string list;
        for (const auto& o : overflowing) list += "\n  " + o;
        EXPECT_TRUE(overflowing.empty()) << lang << ": labels whose text does not fit:" << list;
    }
}

TEST_F(TranslationsTest, TheSettingsLanguageButtonSwitchesEveryLabelAtOnceAndIsStored) {
    engine::Transform* home = &scene->Find("Canvas/Home")->transform();
    std::vector<engine::Text*> texts;
    CollectTexts(*home, texts);
    // Returns the first label whose full path contains the given piece, or null, which the
    // assertions below catch.
    auto find = [&](std::string_view name) -> engine::Text* {
        for (engine::Text* t : texts)
            if (PathOf(t->transform()).find(name) != std::string::npos) return t;
        return nullptr;
    };
    engine::Text* caption = find("btnLanguage/Text");
    engine::Text* play = find("btnPlay/Text");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(play, nullptr);
    // The caption is a child of the button, so the button component sits on its parent.
    auto* button = caption->transform().parent()->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    // A known starting point, whatever language was stored: the expected steps hold only when the
    // first press leaves English.
    ASSERT_TRUE(engine::Languages::Use("en"));
    struct Step {
        const char* language;
        const char* caption;
        const char* play;
    };
    // The rows follow the order in which the button cycles. Three presses go from English through
    // German and Vietnamese and back, so the wrap-around is covered too.
    const Step steps[] = {{"de", "SPRACHE: Deutsch", "SPIELEN"}, {"vi", "NGÔN NGỮ: Tiếng Việt", "CHƠI"}, {"en", "LANGUAGE: English", "PLAY"}};
    for (const Step& s : steps) {
        // One press per row, each building on the press before. The language in use and the stored
        // one are compared separately, as a switch that was not saved would be lost at the next
        // start.
        button->onClick.Invoke();
        EXPECT_EQ(engine::Catalogue::language(), s.language);
        EXPECT_EQ(engine::Languages::Stored(), s.language);
        EXPECT_EQ(caption->Shown(), s.caption);
        EXPECT_EQ(play->Shown(), s.play);  // a label of the screen behind, without being set again
    }
}
