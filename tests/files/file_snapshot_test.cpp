// FileWatch on real files: a source rewritten in place at the same size, or
// replaced by rename, is told from one only read; and what a job makes of
// its files at its end.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "file_snapshot.h"
#include "folder_fixture.h"

namespace fs = std::filesystem;

namespace {

using FileSnapshotTest = FolderTest;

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

TEST_F(FileSnapshotTest, AJobsFilesSeenAgainTellWhatChanged) {
    WriteFile(PathOf("source"), "the source");
    FILE* stream = std::fopen(PathOf("source").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    FileWatch source;
    ASSERT_TRUE(StartFileWatch(stream, &source));
    std::fclose(stream);
    const auto replaceByRename = [&](const std::string& name) {
        WriteFile(PathOf(name + ".new"), "saved anew");
        fs::rename(PathOf(name + ".new"), PathOf(name));
    };

    WriteFile(PathOf("kept"), "kept");
    EXPECT_EQ(LookAgainAtFiles(&source, SnapshotOfPath(PathOf("kept").c_str()), PathOf("kept").c_str()),
              FilesSeen::AsBefore);

    const FileSnapshot missing = SnapshotOfPath(PathOf("made meanwhile").c_str());
    WriteFile(PathOf("made meanwhile"), "new");
    EXPECT_EQ(LookAgainAtFiles(&source, missing, PathOf("made meanwhile").c_str()), FilesSeen::AsBefore)
        << "a destination that named nothing is not looked at again";

    WriteFile(PathOf("replaced"), "old");
    const FileSnapshot replaced = SnapshotOfPath(PathOf("replaced").c_str());
    replaceByRename("replaced");
    EXPECT_EQ(LookAgainAtFiles(&source, replaced, PathOf("replaced").c_str()), FilesSeen::DestinationReplaced);
    EXPECT_EQ(LookAgainAtFiles(nullptr, replaced, PathOf("replaced").c_str()), FilesSeen::DestinationReplaced)
        << "a source read from a copy changes nothing of the destination's fate";

    LetTheClockMove();
    FILE* rewriter = std::fopen(PathOf("source").c_str(), "r+b");
    ASSERT_NE(rewriter, nullptr);
    std::fputs("THE", rewriter);
    std::fclose(rewriter);
    const FileSnapshot kept = SnapshotOfPath(PathOf("kept").c_str());
    EXPECT_EQ(LookAgainAtFiles(&source, kept, PathOf("kept").c_str()), FilesSeen::SourceChanged);
    EXPECT_EQ(LookAgainAtFiles(nullptr, kept, PathOf("kept").c_str()), FilesSeen::AsBefore)
        << "a source read from a copy is not looked at";
    EndFileWatch(&source);

    FileWatch notBegun = {FileSnapshot{}, -1};
    EXPECT_EQ(LookAgainAtFiles(&notBegun, kept, PathOf("kept").c_str()), FilesSeen::SourceChanged)
        << "a watch that could not begin cannot vouch for the source";
}

#if !defined(_WIN32)
// Through a link, so that the source itself stays as it was: only the
// destination's path shows that what it led to is the source.
TEST_F(FileSnapshotTest, ADestinationThatWasTheSourceAndIsNoLongerIsAChangedSource) {
    WriteFile(PathOf("text"), "the text");
    WriteFile(PathOf("other"), "another text");
    fs::create_symlink(PathOf("text"), PathOf("link"));
    FILE* stream = std::fopen(PathOf("text").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    FileWatch source;
    ASSERT_TRUE(StartFileWatch(stream, &source));
    std::fclose(stream);
    const FileSnapshot before = SnapshotOfPath(PathOf("link").c_str());
    fs::remove(PathOf("link"));
    fs::create_symlink(PathOf("other"), PathOf("link"));
    ASSERT_TRUE(WatchedFileIsUnchanged(source));
    EXPECT_EQ(LookAgainAtFiles(&source, before, PathOf("link").c_str()), FilesSeen::SourceChanged);
    EndFileWatch(&source);
}
#endif

}  // namespace
