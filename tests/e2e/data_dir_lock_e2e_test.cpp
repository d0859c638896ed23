#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "E2eSupport.h"

namespace fs = std::filesystem;

namespace {
// Every file of the folder with its size and time of last change.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().string()] = {e.file_size(), e.last_write_time()};
    return files;
}
}  // namespace

// A second copy on the data folder of a running one is refused: status 2, a message naming the
// folder and the running copy's process id, not a byte written. Copies one after another, and a
// copy after a killed one, start as usual.
TEST(DataDirLock, ASecondCopyOnTheSameFolderIsRefusedAndWritesNothing) {
    const fs::path dir = e2e::TempDirTutorialDone("lock");
    const std::string args = "--data-dir " + dir.string();
    {
        e2e::Running first("--automation " + args);
        ASSERT_NE(first.Send(e2e::lines::kState).find("\"ok\":true"), std::string::npos);
        const auto before = Snapshot(dir);
        for (const char* extra : {"--frames 30", "--automation", "--frames 30 --play-level 1"}) {
            e2e::Result second = e2e::RunErr("--headless --assets " + std::string(VEXAR_SOURCE_DIR) + "/assets " +
                                             extra + " " + args);
            EXPECT_EQ(second.status, 2) << extra << ": " << second.out;
            EXPECT_NE(second.out.find(dir.string()), std::string::npos) << second.out;
            EXPECT_NE(second.out.find("process " + std::to_string(first.pid())), std::string::npos) << second.out;
        }
        EXPECT_EQ(Snapshot(dir), before);
        EXPECT_NE(first.Send(e2e::lines::kState).find("\"ok\":true"), std::string::npos) << "the first copy plays on";
        EXPECT_EQ(first.Finish(), 0);
    }
    EXPECT_EQ(e2e::Run("--frames 10 " + args).status, 0) << "one after another";
    EXPECT_EQ(e2e::Run("--frames 10 " + args).status, 0);

    e2e::Running crashed("--automation " + args);
    ASSERT_NE(crashed.Send(e2e::lines::kState).find("\"ok\":true"), std::string::npos);
    EXPECT_EQ(crashed.Kill(), 128 + SIGKILL);
    EXPECT_EQ(e2e::Run("--frames 10 " + args).status, 0) << "a killed copy leaves no lock behind";
}
