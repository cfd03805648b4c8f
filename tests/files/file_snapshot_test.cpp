// What the system says of a file, compared field by field; FileWatch on real
// files, where a source rewritten in place at the same size is told from one
// only read (and, on POSIX systems, one whose name another file took by
// rename); and what a job makes of its files at its end.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "file_snapshot.h"
#include "folder_fixture.h"

namespace fs = std::filesystem;

namespace {

class FileSnapshotTest : public FolderTest {
protected:
    // Writes source.txt and opens it with a watch started on it, as a job
    // opens its source; null when either fails.
    FILE* OpenWatchedSource(FileWatch* watch) {
        WriteFile(PathOf("source.txt"), "the original text");
        FILE* stream = std::fopen(PathOf("source.txt").c_str(), "rb");
        if (stream != nullptr && !StartFileWatch(stream, watch)) {
            std::fclose(stream);
            return nullptr;
        }
        return stream;
    }
};

// Some file systems keep times in coarse steps: a change made in the same
// step as the watch began would not show in them.
void LetTheClockMove() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(FileSnapshotTest, AWatchSeesARewriteInPlaceButNotARead) {
    const std::string path = PathOf("source.txt");
    FileWatch watch;
    FILE* stream = OpenWatchedSource(&watch);
    ASSERT_NE(stream, nullptr);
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

// Each field on its own: a comparison that drops one lets a change through
// that shows in that field alone.
TEST(FileSnapshot, SnapshotsDifferingInOneFieldAreDifferent) {
    const FileSnapshot first = {true, 7, 1234, 100, 1000000000, 2000000000};
    struct FieldCase {
        const char* field;
        void (*change)(FileSnapshot&);
        bool sameFile;
    };
    const FieldCase cases[] = {
        {"size", [](FileSnapshot& s) { s.size += 1; }, true},
        {"modification time", [](FileSnapshot& s) { s.modified += 1; }, true},
        {"change time", [](FileSnapshot& s) { s.changed += 1; }, true},
        {"volume", [](FileSnapshot& s) { s.volume += 1; }, false},
        {"file index", [](FileSnapshot& s) { s.index += 1; }, false},
        {"not taken", [](FileSnapshot& s) { s.taken = false; }, false},
    };
    EXPECT_TRUE(IsSameFile(first, first));
    EXPECT_TRUE(IsUnchanged(first, first));
    for (const FieldCase& fieldCase : cases) {
        SCOPED_TRACE(fieldCase.field);
        FileSnapshot second = first;
        fieldCase.change(second);
        EXPECT_EQ(IsSameFile(first, second), fieldCase.sameFile);
        EXPECT_EQ(IsSameFile(second, first), fieldCase.sameFile);
        EXPECT_FALSE(IsUnchanged(first, second));
        EXPECT_FALSE(IsUnchanged(second, first));
    }
    // Windows gives no change time (0 in both): size and time must do.
    FileSnapshot windows = first;
    windows.changed = 0;
    for (const FieldCase& fieldCase : {cases[0], cases[1]}) {
        SCOPED_TRACE(std::string("without a change time: ") + fieldCase.field);
        FileSnapshot second = windows;
        fieldCase.change(second);
        EXPECT_FALSE(IsUnchanged(windows, second));
    }
}

// A modification time in whole seconds, given to `path`, that the file can
// be given back later: the C runtime of the Windows build sets times in
// seconds only.
fs::file_time_type GiveARoundTime(const std::string& path) {
    const fs::file_time_type time =
        std::chrono::floor<std::chrono::seconds>(fs::last_write_time(path)) - std::chrono::seconds(10);
    fs::last_write_time(path, time);
    return time;
}

// A growth whose modification time is put back: on Windows only the size
// tells it, and everywhere the snapshots must differ.
TEST_F(FileSnapshotTest, AGrowthWithItsTimePutBackIsAChange) {
    const std::string path = PathOf("grown");
    WriteFile(path, "the text");
    const fs::file_time_type time = GiveARoundTime(path);
    const FileSnapshot before = SnapshotOfPath(path.c_str());
    ASSERT_TRUE(before.taken);
    LetTheClockMove();
    std::ofstream(path, std::ios::binary | std::ios::app) << " and more";
    fs::last_write_time(path, time);
    const FileSnapshot after = SnapshotOfPath(path.c_str());
    ASSERT_EQ(after.modified, before.modified) << "the time was not put back";
    EXPECT_FALSE(IsUnchanged(before, after));
}

#if !defined(_WIN32)
// A rewrite at the same size whose modification time is put back shows in
// the change time alone, which the system sets itself. (Windows has none:
// there such a rewrite is not seen.)
TEST_F(FileSnapshotTest, ARewriteWithItsTimePutBackShowsInTheChangeTime) {
    const std::string path = PathOf("rewritten");
    WriteFile(path, "the text");
    const fs::file_time_type time = GiveARoundTime(path);
    const FileSnapshot before = SnapshotOfPath(path.c_str());
    LetTheClockMove();
    WriteFile(path, "THE TEXT");
    fs::last_write_time(path, time);
    const FileSnapshot after = SnapshotOfPath(path.c_str());
    ASSERT_EQ(after.modified, before.modified) << "the time was not put back";
    ASSERT_EQ(after.size, before.size);
    EXPECT_FALSE(IsUnchanged(before, after));
}

// The watch holds the file it opened: another file renamed over its name
// leaves the watched file's contents as they were, but the loss of its name
// moves its change time. (Windows keeps none: there the watch sees nothing,
// and the destination's path, looked at again, tells the job.)
TEST_F(FileSnapshotTest, AWatchSeesItsFileLoseItsNameToARename) {
    const std::string path = PathOf("source.txt");
    FileWatch watch;
    FILE* stream = OpenWatchedSource(&watch);
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    LetTheClockMove();
    WriteFile(PathOf("source.new"), "the original text");
    fs::rename(PathOf("source.new"), path);
    EXPECT_FALSE(WatchedFileIsUnchanged(watch));
    EndFileWatch(&watch);
}
#endif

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
