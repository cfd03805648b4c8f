// The count that the kernel reads, and the engine's count through it: every
// byte from where the stream stands, the FILE left at the end, and the
// engine's own reading where the kernel will not (pipes, pseudo-files).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "folder_fixture.h"
#include "kernel_count.h"
#include "progress.h"
#include "stream_buffers.h"

namespace {

using KernelCount = FolderTest;

std::string ReadToEnd(FILE* stream) {
    std::string bytes;
    for (int c; (c = std::getc(stream)) != EOF;) bytes += static_cast<char>(c);
    return bytes;
}

// A text longer than the FILE's buffer and the engine's block, with no pattern a short count would hit.
std::string LongText() {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += static_cast<char>('a' + (i * 7919) % 26);
    return text;
}

}  // namespace

// Bytes the FILE had already buffered are counted once, from where it
// stands, and nothing is left behind the count.
TEST_F(KernelCount, CountsARegularFileFromWhereTheStreamStands) {
    const std::string text = LongText();
    WriteFile(PathOf("source"), text);
    for (const std::size_t taken : {std::size_t{0}, std::size_t{1}, std::size_t{5000}, text.size()}) {
        FILE* const stream = std::fopen(PathOf("source").c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        for (std::size_t i = 0; i < taken; ++i) std::getc(stream);
        EXPECT_EQ(CountBytesInKernel(stream), static_cast<int64_t>(text.size() - taken)) << taken;
        EXPECT_EQ(std::ftell(stream), static_cast<long>(text.size())) << taken;
        EXPECT_EQ(std::getc(stream), EOF) << taken;
        EXPECT_FALSE(std::ferror(stream)) << taken;
        std::fclose(stream);
    }
}

// A pipe is refused with nothing taken from it: the engine's reader then
// finds every byte still there.
TEST_F(KernelCount, LeavesAPipeToTheEnginesReading) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "abc", 3), 3);
    close(ends[1]);
    FILE* const stream = fdopen(ends[0], "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(CountBytesInKernel(stream), -1);
    EXPECT_EQ(ReadToEnd(stream), "abc");
    std::fclose(stream);
}

// The engine's count through the kernel is the count of its own reading, for
// a regular file, a pseudo-file whose size says 0 and a pipe; and the pass
// reads the file whole after it.
TEST_F(KernelCount, TheEnginesCountIsTheBytesReadForEverySource) {
    const std::string text = LongText();
    WriteFile(PathOf("source"), text);
    struct Source {
        const char* what;
        std::string path;
    } sources[] = {{"a regular file", PathOf("source")}, {"an empty file", PathOf("empty")},
                   {"a pseudo-file", "/proc/version"}};
    WriteFile(PathOf("empty"), "");
    static const ProgressDisplay display{[](int32_t) {}, [](const char*) {}};
    appState.progressDisplay = &display;
    for (const Source& source : sources) {
        FILE* const plainReading = std::fopen(source.path.c_str(), "rb");
        ASSERT_NE(plainReading, nullptr) << source.what;
        const std::string bytes = ReadToEnd(plainReading);
        std::fclose(plainReading);
        for (const SystemByteCount count : {static_cast<SystemByteCount>(nullptr), &CountBytesInKernel}) {
            CountBytesWith(count);
            appState.inputStream = std::fopen(source.path.c_str(), "rb");
            ASSERT_NE(appState.inputStream, nullptr) << source.what;
            appState.readFailed = 0;
            CountCharacters();
            EXPECT_EQ(appState.charCount, static_cast<int64_t>(bytes.size())) << source.what;
            EXPECT_EQ(appState.readFailed, 0) << source.what;
            RewindInput();
            std::string passRead;
            for (InputBlock block = TakeInputBlock(); block.begin != block.end; block = TakeInputBlock()) {
                passRead.append(reinterpret_cast<const char*>(block.begin), reinterpret_cast<const char*>(block.end));
            }
            EXPECT_EQ(passRead, bytes) << source.what;
            std::fclose(appState.inputStream);
            appState.inputStream = nullptr;
        }
    }
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "abcdef", 6), 6);
    close(ends[1]);
    appState.inputStream = fdopen(ends[0], "rb");
    CountBytesWith(&CountBytesInKernel);
    CountCharacters();
    EXPECT_EQ(appState.charCount, 6);
    std::fclose(appState.inputStream);
    appState.inputStream = nullptr;
    CountBytesWith(nullptr);
}
