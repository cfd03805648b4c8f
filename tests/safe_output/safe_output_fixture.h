// What the SafeOutput tests share: a folder of their own (folder_fixture.h)
// and a safe output to write into it.
#pragma once

#include <cstdio>
#include <string>

#include "folder_fixture.h"
#include "safe_output.h"

class SafeOutputTest : public FolderTest {
  protected:
    // Opens `destination`, writes `contents`, closes the stream and commits.
    bool WriteAndCommit(const std::string& destination, const std::string& contents) {
        FILE* stream = OpenSafeOutput(&output, destination.c_str());
        if (stream == nullptr) return false;
        std::fputs(contents.c_str(), stream);
        return std::fclose(stream) == 0 && CommitSafeOutput(&output);
    }

    SafeOutput output{};
};
