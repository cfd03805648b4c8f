// Counting: the count before a pass reads its source, whatever size the
// system reports for it, and notes a line feed that no carriage return
// precedes where texts have CR LF line ends.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "engine_test_support.h"

#if defined(__GLIBC__)
namespace {

// A stream over `content` that reports `reportedSize` as its size, as a
// pseudo-file does.
struct Misreported {
    std::string content;
    long reportedSize;
    long position;
};

ssize_t ReadMisreported(void* cookie, char* buffer, std::size_t size) {
    auto* file = static_cast<Misreported*>(cookie);
    const long left = static_cast<long>(file->content.size()) - file->position;
    const std::size_t count = left <= 0 ? 0 : std::min(size, static_cast<std::size_t>(left));
    std::memcpy(buffer, file->content.data() + file->position, count);
    file->position += static_cast<long>(count);
    return static_cast<ssize_t>(count);
}

int SeekMisreported(void* cookie, off64_t* offset, int whence) {
    auto* file = static_cast<Misreported*>(cookie);
    const long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : file->reportedSize;
    file->position = base + static_cast<long>(*offset);
    *offset = file->position;
    return 0;
}

}  // namespace

// A pseudo-file reports a size that is not its length (/proc gives 0, sysfs
// 4096): the count reads it, so the job succeeds and makes the container of
// what it holds.
TEST_F(Counting, ATextIsCountedByItsLengthNotByItsSize) {
    const std::string text = RandomText(3 * 4096 + 100, 14, FRENCH_LIKE_ALPHABET);
    const std::string expected = ReferenceContainer(text, nullptr, TEXT_LINE_ENDS);
    const auto characters = static_cast<int64_t>(ReferenceCharactersRead(text, TEXT_LINE_ENDS).size());
    for (const long reportedSize : {static_cast<long>(text.size()), static_cast<long>(text.size()) + 1, 4096L, 0L}) {
        ResetEngine();
        Misreported file{text, reportedSize, 0};
        const cookie_io_functions_t functions{ReadMisreported, nullptr, SeekMisreported, nullptr};
        appState.inputStream = fopencookie(&file, "rb", functions);
        ASSERT_NE(appState.inputStream, nullptr);
        const std::string containerPath = TempPath("c.qL2");
        appState.outputStream = std::fopen(containerPath.c_str(), "wb");
        RunEncryption();
        EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::Done) << "size " << reportedSize;
        EXPECT_EQ(appState.charCount, characters) << "size " << reportedSize;
        EXPECT_EQ(ReadFileBytes(containerPath), expected) << "size " << reportedSize;
        std::remove(containerPath.c_str());
    }
}
#endif

#if !defined(_WIN32)
// A pipe has no size: its characters are counted as they are read.
TEST_F(Counting, AStreamThatCannotSeekIsCountedByReading) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "abc\n", 4), 4);
    close(ends[1]);
    appState.inputStream = fdopen(ends[0], "rb");
    ASSERT_NE(appState.inputStream, nullptr);
    CountCharacters();
    EXPECT_EQ(appState.charCount, 4);
    EXPECT_EQ(appState.readFailed, 0);
    std::fclose(appState.inputStream);
    appState.inputStream = nullptr;
}
#endif

// With CR LF line ends, a text comes back from its container byte for byte
// unless an LF in it follows no CR: the count says so, whatever the reads
// cut (a CR LF split by them included), for a front end to ask before the
// pass. With LF line ends every text comes back, and the count says nothing.
TEST_F(Counting, NotesALineFeedThatFollowsNoCarriageReturn) {
    struct Case {
        const char* what;
        std::string text;
        bool bareWithCrLf;  // whether the count notes one with CR LF line ends
    } cases[] = {
        {"an empty text", "", false},
        {"Windows lines", "un\r\ndeux\r\n", false},
        {"a lone CR, and CR CR LF", "a\rb\r\r\nc", false},
        {"Unix lines", "un\ndeux\n", true},
        {"one LF first", "\nsuite\r\n", true},
        {"CR LF then LF", "a\r\n\nb", true},
        {"LF CR", "a\n\rb", true},
        {"a binary file", AllByteValues(), true},
        {"a long text of Windows lines", RandomText(5000, 15, "ab\r\xE9") + "\r\n", false},
    };
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, STREAM_BLOCK_SIZE}) {
        for (const Case& c : cases) {
            SetInputBlockSize(blockSize);
            const TemporaryJobFiles files(c.text);
            PrepareEncryption();
            const bool expected = TEXT_LINE_ENDS_ARE_CRLF && c.bareWithCrLf;
            EXPECT_EQ(expected, !ReferenceComesBackUnchanged(c.text, TEXT_LINE_ENDS)) << c.what;
            EXPECT_EQ(appState.bareLineFeedFound, expected ? 1 : 0) << c.what << ", blocks of " << blockSize;
            // The pass after the count writes what RunEncryption writes.
            RunPreparedEncryption();
            EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::Done) << c.what;
            EXPECT_EQ(ReadFileBytes(files.outputPath), ReferenceContainer(c.text, nullptr, TEXT_LINE_ENDS)) << c.what;
        }
    }
}
