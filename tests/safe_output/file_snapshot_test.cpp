// FileWatch on real files: a source rewritten in place at the same size, or
// replaced by rename, is told from one only read.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "file_snapshot.h"
#include "safe_output_fixture.h"

namespace fs = std::filesystem;

namespace {

using FileSnapshotTest = SafeOutputTest;

// Some file systems keep times in coarse steps: a change made in the same
// step as the watch began would not show in them.
void LetTheClockMove() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(FileSnapshotTest, AWatchSeesARewriteInPlaceButNotARead) {
    const std::string path = PathOf("source.txt");
    WriteFile(path, "the original text");
    FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    FileWatch watch;
    ASSERT_TRUE(StartFileWatch(stream, &watch));
    char text[64];
    EXPECT_GT(std::fread(text, 1, sizeof text, stream), 0u);
    std::fclose(stream);  // the watch outlives the stream, as after a pass
    EXPECT_TRUE(WatchedFileIsUnchanged(watch)) << "reading changes nothing";

    LetTheClockMove();
    FILE* rewriter = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(rewriter, nullptr);
    std::fputs("THE", rewriter);
    std::fclose(rewriter);
    EXPECT_EQ(fs::file_size(path), 17u) << "same size: only the times tell";
    EXPECT_FALSE(WatchedFileIsUnchanged(watch));
    EndFileWatch(&watch);
}

TEST_F(FileSnapshotTest, APathThatLeadsToAnotherFileIsAChange) {
    const std::string path = PathOf("f");
    WriteFile(path, "old");
    const FileSnapshot before = SnapshotOfPath(path.c_str());
    ASSERT_TRUE(before.taken);
    EXPECT_TRUE(IsUnchanged(before, SnapshotOfPath(path.c_str())));

    WriteFile(PathOf("f.new"), "new");
    fs::rename(PathOf("f.new"), path);
    const FileSnapshot after = SnapshotOfPath(path.c_str());
    EXPECT_FALSE(IsSameFile(before, after));
    EXPECT_FALSE(IsUnchanged(before, after));
    EXPECT_FALSE(SnapshotOfPath(PathOf("missing").c_str()).taken);
}

}  // namespace
