/*
 * Checks that LocalNotifications keeps its entries in a file, delivers each one when the clock
 * passes its due time, and survives a file it cannot read. The tests pin the clock to a fixed time
 * and move it by hand. Opening another instance on the same file stands for a new program start
 * and shows what was really written.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ServicesFixture.h"
#include "engine/core/Clock.h"
#include "platform/LocalNotifications.h"

using platform::LocalNotifications;
using platform::Notification;

namespace {

struct NotificationsTest : ::testing::Test {
    svc::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    std::filesystem::path file = dir.path / LocalNotifications::kFileName;
    void SetUp() override { engine::Clock::SetNow("2027-01-05T09:30:00"); }
    void TearDown() override { engine::Clock::Reset(); }
};

}  // namespace

TEST_F(NotificationsTest, EntriesOutliveTheProgramAndComeDueOnce) {
    {
        // The inner block destroys this instance before the next one reads the file.
        LocalNotifications n(file);
        n.Schedule("Free spin", "Your lucky spin is ready!", 86400.0);
        n.Schedule("Soon", "in a minute", 60.0);
    }
    LocalNotifications again(file);
    std::vector<std::string> delivered;
    again.SetOnDelivered([&](const Notification& x) { delivered.push_back(x.title); });
    ASSERT_EQ(again.Pending().size(), 2u);
    again.Tick(0.0);
    EXPECT_TRUE(delivered.empty());
    // 61 s passes the entry due after 60 s but not the one due after 86400 s. The ticks themselves
    // pass 0.0, so only the clock makes an entry due; the second tick must not deliver it again.
    engine::Clock::Advance(61.0);
    again.Tick(0.0);
    again.Tick(0.0);
    EXPECT_EQ(delivered, std::vector<std::string>{"Soon"});
    // Delivered entries are gone from the file too.
    LocalNotifications third(file);
    ASSERT_EQ(third.Pending().size(), 1u);
    EXPECT_EQ(third.Pending()[0].title, "Free spin");
    // Ids stay unique across runs.
    EXPECT_GT(third.Schedule("x", "y", 1.0), third.Pending()[0].id);
}

TEST_F(NotificationsTest, CancelRemovesEntries) {
    LocalNotifications n(file);
    const int a = n.Schedule("a", "", 10.0);
    n.Schedule("b", "", 10.0);
    n.Cancel(a);
    // Read through a fresh instance while n is still alive, so the cancel must already be in the
    // file.
    EXPECT_EQ(LocalNotifications(file).Pending().size(), 1u);
    n.CancelAll();
    EXPECT_TRUE(LocalNotifications(file).Pending().empty());
}

TEST_F(NotificationsTest, UnreadableFileIsKeptAsideAndAFreshListStarts) {
    for (const char* text : {"not json", R"({"id":1})", R"([{"id":"x","title":"t","body":"b","due":1}])",
                             R"([{"id":1,"title":2,"body":"b","due":1}])"}) {
        SCOPED_TRACE(text);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        LocalNotifications n(file);
        EXPECT_TRUE(n.Pending().empty());
        std::ifstream aside(file.string() + ".corrupt");
        std::string kept((std::istreambuf_iterator<char>(aside)), {});
        // The copy set aside in an earlier round is still there, so comparing the text also shows
        // that a later one replaces it.
        EXPECT_EQ(kept, text);
        n.Schedule("ok", "", 1.0);
        EXPECT_EQ(LocalNotifications(file).Pending().size(), 1u);
        std::filesystem::remove(file);
    }
}

TEST_F(NotificationsTest, NegativeDelayIsDueAtOnce) {
    LocalNotifications n(file);
    int count = 0;
    n.SetOnDelivered([&](const Notification&) { ++count; });
    // Due at 09:29:55, five seconds before the pinned time, so the first tick delivers it.
    n.Schedule("late", "", -5.0);
    n.Tick(0.0);
    EXPECT_EQ(count, 1);
}
