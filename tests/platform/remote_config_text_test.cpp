#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/RemoteConfigText.h"

using platform::ParseRemoteConfigText;

// Each key stands alone: a bad value is a warning naming the file and the key, and only that key
// is left out (its default stays); text that is not a JSON object gives nothing at all.
TEST(RemoteConfigText, BadKeysAreWarnedAndSkippedOneByOne) {
    struct Case {
        const char* text;
        bool object;
        std::vector<std::pair<std::string, double>> values;
        std::vector<const char*> warned;  // keys (or faults) named by a warning
    };
    const Case cases[] = {
        {R"({"timeInterval": 30})", true, {{"timeInterval", 30}}, {}},
        {R"({"other": "x"})", true, {}, {"\"other\""}},
        {R"([1, 2])", false, {}, {"got an array"}},
        {R"("text")", false, {}, {"got a string"}},
        {"timeInterval = 5", false, {}, {"not valid JSON"}},
        {"", false, {}, {"not valid JSON"}},
        {R"({"timeInterval": "30"})", true, {}, {"\"timeInterval\""}},
        // Fractions and out-of-range numbers are numbers: the user of the key applies its range.
        {R"({"timeInterval": 1.5})", true, {{"timeInterval", 1.5}}, {}},
        {R"({"timeInterval": 86401})", true, {{"timeInterval", 86401}}, {}},
        {R"({"popup_order": 1e300})", true, {{"popup_order", 1e300}}, {}},
        {R"({"popup_order": 4294967296})", true, {{"popup_order", 4294967296.0}}, {}},
        {R"({"popup_order": 18446744073709551615})", true, {{"popup_order", 18446744073709551615.0}}, {}},
        // The JSON reader itself refuses a number beyond a double.
        {R"({"popup_order": 1e400})", false, {}, {"not valid JSON"}},
        {R"({"timeInterval": 5, "popup_order": "x"})", true, {{"timeInterval", 5}}, {"\"popup_order\""}},
        {R"({"timeInterval": null, "popup_order": [1], "flagIronsource": true, "rewardvideo_order": 0})",
         true,
         {{"rewardvideo_order", 0}},
         {"\"flagIronsource\"", "\"popup_order\"", "\"timeInterval\""}},  // in key order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> warnings;
        const auto values = ParseRemoteConfigText(c.text, "remote.json", warnings);
        ASSERT_EQ(values.has_value(), c.object);
        if (values) {
            EXPECT_EQ((std::vector<std::pair<std::string, double>>(values->begin(), values->end())), c.values);
        }
        ASSERT_EQ(warnings.size(), c.warned.size());
        for (size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_NE(warnings[i].find("remote.json"), std::string::npos) << warnings[i];
            EXPECT_NE(warnings[i].find(c.warned[i]), std::string::npos) << warnings[i];
        }
        EXPECT_EQ(platform::RemoteConfigTextFault(c.text).empty(), c.object);
    }
}
