#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/prefs/SqlitePrefs.h"

namespace prefs_test {

// A fresh folder for one test's database files, removed with everything in it afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("vexar-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Opens a store that must open; the test fails with SQLite's reason otherwise.
inline std::unique_ptr<engine::SqlitePrefs> OpenOk(const std::filesystem::path& file) {
    std::string error;
    auto store = engine::SqlitePrefs::Open(file, &error);
    EXPECT_TRUE(store) << error;
    return store;
}

}  // namespace prefs_test
