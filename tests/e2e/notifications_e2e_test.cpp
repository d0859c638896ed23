/*
 * Schedules notifications through automation lines, then checks what the toast shows and what
 * stays pending, both within one run and after a second start on the same data directory. The
 * start time is fixed by --now and time passes in stepped frames, so the script decides when an
 * entry falls due.
 */
#include <gtest/gtest.h>

#include <string>

#include "E2eSupport.h"

using nlohmann::json;

namespace {

// The result points into the answer passed in, so that answer must outlive it; nullptr means no
// element has this path.
const json* Element(const json& ui, const std::string& path) {
    for (const json& e : ui["elements"])
        if (e["path"] == path) return &e;
    return nullptr;
}

}  // namespace

// A notification comes due while the game runs: a toast with its title and body, then gone; one
// scheduled for later survives a restart of the program and is still pending.
TEST(Notifications, DueEntryShowsAsAToastAndLaterOnesSurvive) {
    auto dir = e2e::TempDirTutorialDone("notifications");
    const std::string args = "--automation --now 2027-01-05T09:30:00 --data-dir " + dir.string();
    // With 60 frames to the second, the ui answers fall about 0.5 s, 1.5 s and 6.5 s after
    // scheduling: before the toast, during it and after it.
    e2e::Result r = e2e::Run(args, {R"({"op":"step","frames":10})",
                                    R"({"op":"notify","title":"Free spin ready!","body":"Spin the wheel now.","seconds":1})",
                                    R"({"op":"notify","title":"Tomorrow","body":"Come back","seconds":86400})",
                                    R"({"op":"step","frames":30})", R"({"op":"ui"})", R"({"op":"step","frames":60})",
                                    R"({"op":"ui"})", R"({"op":"step","frames":300})", R"({"op":"ui"})",
                                    R"({"op":"notifications"})"});
    ASSERT_EQ(r.answers.size(), 10u) << r.out.substr(0, 2000);
    EXPECT_EQ(Element(r.answers[4], "Canvas/Toast/Panel/txtTitle"), nullptr) << "not due yet";
    const json* title = Element(r.answers[6], "Canvas/Toast/Panel/txtTitle");
    const json* body = Element(r.answers[6], "Canvas/Toast/Panel/txtBody");
    ASSERT_TRUE(title && body) << r.answers[6];
    EXPECT_EQ((*title)["text"], "Free spin ready!");
    EXPECT_EQ((*body)["text"], "Spin the wheel now.");
    EXPECT_EQ(Element(r.answers[8], "Canvas/Toast/Panel/txtTitle"), nullptr) << "the toast goes";
    ASSERT_EQ(r.answers[9]["pending"].size(), 1u);
    EXPECT_EQ(r.answers[9]["pending"][0]["title"], "Tomorrow");

    // The same args set the clock back to 09:30, so the entry 86400 s ahead is still in the
    // future.
    e2e::Result again = e2e::Run(args, {R"({"op":"step","frames":10})", R"({"op":"notifications"})"});
    ASSERT_EQ(again.answers.size(), 2u);
    EXPECT_EQ(again.answers[1]["pending"].size(), 1u);
}
