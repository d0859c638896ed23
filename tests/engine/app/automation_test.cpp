#include <gtest/gtest.h>

#include "engine/app/Automation.h"

using engine::Automation;
using nlohmann::json;

TEST(Automation, BadLinesGetAnErrorAndTheDriverCarriesOn) {
    Automation a;
    int steps = 0;
    a.Register("step", [&](const json& c) {
        steps += static_cast<int>(Automation::NumberField(c, "frames"));
        return json{{"frame", steps}};
    });
    struct Case {
        const char* line;
        const char* errorContains;
    };
    for (Case c : {Case{"{not json", "malformed"}, Case{"[1,2]", "JSON object"}, Case{"{\"frames\":1}", "\"op\""},
                   Case{"{\"op\":\"fly\"}", "unknown op"}, Case{"{\"op\":\"step\"}", "frames"},
                   Case{"{\"op\":\"step\",\"frames\":\"x\"}", "number"}}) {
        json r = json::parse(a.HandleLine(c.line));
        EXPECT_FALSE(r["ok"].get<bool>()) << c.line;
        EXPECT_NE(r["error"].get<std::string>().find(c.errorContains), std::string::npos) << r.dump();
    }
    json ok = json::parse(a.HandleLine("{\"op\":\"step\",\"frames\":3}"));
    EXPECT_TRUE(ok["ok"].get<bool>());
    EXPECT_EQ(ok["frame"], 3);
}
