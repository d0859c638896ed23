/*
 * Checks how a language is picked from the environment and how a stored choice and the catalogues
 * work together. The first test hands FromEnvironment its own lookup function, so the real
 * environment plays no part. The second stores a choice in memory, loads one good and one broken
 * catalogue from a temporary folder, and follows the language as it changes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "../../support/MoFile.h"
#include "engine/app/Languages.h"
#include "engine/core/Catalogue.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"

using engine::Languages;

TEST(LanguagesTest, TheSystemLocaleChoosesAsGettextDoes) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG; LANGUAGE is then searched first unless the
    // winner is "C". So en_GB with fr:vi:de skips fr and gives vi. The language code must match
    // whole: de_AT@euro gives de, but devanagari does not.
    const Case cases[] = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "vi_VN"}}, "vi"},
        {{{"LANG", "fr_FR.UTF-8"}}, "en"},
        {{{"LANG", "de_AT@euro"}}, "de"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "vi_VN.UTF-8"}}, "vi"},
        {{{"LC_MESSAGES", "vi_VN.UTF-8"}, {"LC_ALL", "de_CH.UTF-8"}}, "de"},
        {{{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "fr:vi:de"}}, "vi"},  // the first of ours in the list
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr"}}, "de"},        // none of ours: the locale's
        {{{"LC_ALL", "C"}, {"LANGUAGE", "de"}}, "en"},                // "C" turns the list off
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "vi"}}, "en"},
        {{{"LANGUAGE", "de"}}, "de"},
        {{{"LANG", "devanagari"}}, "en"},
        {{{"LANG", ""}, {"LANGUAGE", "::"}}, "en"},
    };
    for (const Case& c : cases) {
        std::string desc;
        for (const auto& [k, v] : c.env) desc += k + "=" + v + " ";
        // Like getenv, this returns null for an unset variable, which keeps it distinct from one
        // set to an empty string.
        auto get = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(Languages::FromEnvironment(get), c.expected) << desc;
    }
}

TEST(LanguagesTest, TheChoiceIsStoredAndABrokenCatalogueLeavesEnglish) {
    engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
    const auto dir = std::filesystem::path(testing::TempDir()) / "languages_test";
    std::filesystem::create_directories(dir);
    {
        const auto mo = motest::MoFile({{"PLAY", "SPIELEN"}});
        // The stream is a temporary, so the file is flushed and closed by the end of the
        // statement, before any catalogue is loaded.
        std::ofstream(dir / "de.mo", std::ios::binary).write(reinterpret_cast<const char*>(mo.data()), static_cast<std::streamsize>(mo.size()));
        std::ofstream(dir / "vi.mo") << "not a catalogue";
    }
    Languages::AddCatalogueDir(dir);
    EXPECT_EQ(Languages::Stored(), "");
    Languages::Store("de");
    EXPECT_EQ(Languages::Preferred(), "de");
    std::string err;
    ASSERT_TRUE(Languages::Use(Languages::Preferred(), &err)) << err;
    EXPECT_EQ(engine::Catalogue::Translate("PLAY"), "SPIELEN");
    EXPECT_EQ(engine::Catalogue::language(), "de");

    EXPECT_FALSE(Languages::Use("vi", &err));
    EXPECT_NE(err.find("vi.mo"), std::string::npos) << err;
    // A failed switch does not keep German: the language drops to en and PLAY comes back as its
    // own key.
    EXPECT_EQ(engine::Catalogue::language(), "en");
    EXPECT_EQ(engine::Catalogue::Translate("PLAY"), "PLAY");
    EXPECT_FALSE(Languages::Use("xx", &err));
    EXPECT_NE(err.find("no language \"xx\""), std::string::npos) << err;
    // A stored value that is no language of ours counts as no choice.
    Languages::Store("klingon");
    EXPECT_EQ(Languages::Stored(), "");
    // Drops the in-memory prefs, so the stored "klingon" cannot reach a later test in the same
    // process.
    engine::Prefs::Set(nullptr);
    std::filesystem::remove_all(dir);
}
