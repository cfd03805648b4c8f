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
