// What the SafeOutput tests share: a fresh folder of their own for each test
// and small helpers to look at the files in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "safe_output.h"

class SafeOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() / (std::string("quillon-safe-output-") + test->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    static void WriteFile(const std::string& path, const std::string& contents) {
        std::ofstream(path, std::ios::binary) << contents;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> FolderNames() const { return NamesIn(folder); }
    static std::set<std::string> NamesIn(const std::filesystem::path& where) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(where)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Opens `destination`, writes `contents`, closes the stream and commits.
    bool WriteAndCommit(const std::string& destination, const std::string& contents) {
        FILE* stream = OpenSafeOutput(&output, destination.c_str());
        if (stream == nullptr) return false;
        std::fputs(contents.c_str(), stream);
        return std::fclose(stream) == 0 && CommitSafeOutput(&output);
    }

    std::filesystem::path folder;
    SafeOutput output{};
};
