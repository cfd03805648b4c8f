// What the tests on real files share: a fresh folder of their own for each
// test and small helpers to look at the files in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

// Gives each test an empty folder under the system's temporary one, made before its body and
// removed after it; a derived fixture that overrides TearDown must still call this one.
class FolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name together keep tests run at once in separate folders:
        // FileSnapshotTest and its test X get "quillon-FileSnapshotTest-X".
        folder = std::filesystem::temp_directory_path() /
                 (std::string("quillon-") + test->test_suite_name() + "-" + test->name());
        // Clears what an interrupted run left behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    static void WriteFile(const std::string& path, const std::string& contents) {
        // Binary keeps "\n" one byte on Windows; the temporary stream closes, flushed, before the
        // return.
        std::ofstream(path, std::ios::binary) << contents;
    }
    static std::string ReadFile(const std::string& path) {
        // A missing file reads as empty.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> FolderNames() const { return NamesIn(folder); }
    static std::set<std::string> NamesIn(const std::filesystem::path& where) {
        std::set<std::string> names;
        // Subfolders are listed but not entered.
        for (const auto& entry : std::filesystem::directory_iterator(where)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path folder;
};
