/*
 * Checks that a label shows the translation from the current catalogue while GetText keeps
 * returning the English. SetUp builds a small German catalogue in memory and makes it current.
 * That choice is shared by all labels, so TearDown returns to English to keep it from reaching
 * later tests.
 */
#include <gtest/gtest.h>

#include "../../support/MoFile.h"
#include "UiFixture.h"
#include "engine/core/Catalogue.h"
#include "engine/ui/Text.h"

using engine::Catalogue;

namespace {

class TextTranslationTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The entries for "12" and "Pilot" are there to be ignored: a number is not looked up, nor
        // is a text whose label has translate off.
        auto c = Catalogue::Parse(motest::MoFile(
            {{"12", "ZWÖLF"}, {"BUY", "KAUFEN"}, {"FULL", "VOLL"}, {"LEVEL {level}", "{level}. STUFE"}, {"Pilot", "Pilotin"}}));
        ASSERT_TRUE(c);
        Catalogue::Use("de", *c);
    }
    void TearDown() override {
        Catalogue::UseEnglish();
        UiFixture::TearDown();
    }
    engine::Text* Label(std::string text) {
        return engine::UiBuilder::MakeText(canvas, "Label", engine::UiRect::Centered(400.f, 60.f), std::move(text), 32);
    }
};

}  // namespace

TEST_F(TextTranslationTest, LabelsShowTheTranslationAndKeepTheEnglishText) {
    struct Case {
        const char* what;
        std::string text;
        Catalogue::Args args;
        bool translate;
        std::string shown, english;
    };
    // The pattern is looked up before its values go in: "LEVEL {level}" becomes "{level}. STUFE",
    // then "12. STUFE". The true after a value has the value looked up as well, so FULL shows as
    // VOLL.
    const Case cases[] = {
        {"a text of the catalogue", "BUY", {}, true, "KAUFEN", "BUY"},
        {"a text it lacks", "SELL", {}, true, "SELL", "SELL"},
        {"a number is never looked up", "12", {}, true, "12", "12"},
        {"a pattern's values move with it", "LEVEL {level}", {{"level", "12"}}, true, "12. STUFE", "LEVEL 12"},
        {"a word among the values", "LEVEL {level}", {{"level", "FULL", true}}, true, "VOLL. STUFE", "LEVEL FULL"},
        {"a player's name", "Pilot", {}, false, "Pilot", "Pilot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Text* t = Label("");
        // Set before the text, so that the text is shown under the case's own setting.
        t->translate = c.translate;
        t->SetText(c.text, c.args);
        EXPECT_EQ(t->Shown(), c.shown);
        EXPECT_EQ(t->GetText(), c.english);
    }
}

TEST_F(TextTranslationTest, ALanguageChangeReachesEveryLabelAtOnce) {
    engine::Text* buy = Label("BUY");
    engine::Text* level = Label("");
    level->SetText("LEVEL {level}", {{"level", "3"}});
    // Measured while German is current, to compare with the shorter English word later.
    const float germanWidth = buy->PreferredSize().x;
    EXPECT_EQ(buy->Shown(), "KAUFEN");
    // Neither label is set again after this, so Shown has to follow the language by itself.
    Catalogue::UseEnglish();
    EXPECT_EQ(buy->Shown(), "BUY");
    EXPECT_EQ(level->Shown(), "LEVEL 3");
    // What is measured for fitting is what is drawn.
    EXPECT_LT(buy->PreferredSize().x, germanWidth);
    // A text changed in place is looked up again.
    buy->text = "FULL";
    EXPECT_EQ(buy->Shown(), "FULL");
}
