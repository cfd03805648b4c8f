// Whether two open streams are one file, as a job asks it of its source and
// its output: by what the system says of the open files, not by their names.
#include <cstdio>
#include <filesystem>
#include <string>

#include "file_snapshot.h"
#include "folder_fixture.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

using SameFileTest = FolderTest;

struct OpenFile {
    FILE* stream;
    explicit OpenFile(const std::string& path, const char* mode = "rb") : stream(std::fopen(path.c_str(), mode)) {}
    ~OpenFile() {
        if (stream != nullptr) std::fclose(stream);
    }
};

int DescriptorOf(FILE* stream) {
#if defined(_WIN32)
    return _fileno(stream);
#else
    return fileno(stream);
#endif
}

TEST_F(SameFileTest, StreamsOnOneFileAreOneFileWhateverTheirNames) {
    WriteFile(PathOf("text"), "the same text");
    WriteFile(PathOf("copy"), "the same text");
    fs::create_hard_link(PathOf("text"), PathOf("other name"));
    const OpenFile text(PathOf("text"));
    const OpenFile again(PathOf("text"), "ab");
    const OpenFile otherName(PathOf("other name"));
    const OpenFile copy(PathOf("copy"));
    ASSERT_TRUE(text.stream && again.stream && otherName.stream && copy.stream);

    EXPECT_TRUE(AreSameFile(text.stream, again.stream));
    EXPECT_TRUE(AreSameFile(text.stream, otherName.stream)) << "a second name of the file is the file";
    EXPECT_FALSE(AreSameFile(text.stream, copy.stream)) << "the same contents are another file";
    EXPECT_TRUE(IsFileOfDescriptor(DescriptorOf(otherName.stream), text.stream));
    EXPECT_FALSE(IsFileOfDescriptor(DescriptorOf(copy.stream), text.stream));
}

#if defined(_WIN32)
// A pipe has no identity a job could confuse with its source's.
TEST_F(SameFileTest, APipeIsNoFileOfAJob) {
    int ends[2];
    ASSERT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
    FILE* reading = _fdopen(ends[0], "rb");
    ASSERT_NE(reading, nullptr);
    EXPECT_FALSE(IsFileOfDescriptor(ends[1], reading));
    std::fclose(reading);
    _close(ends[1]);
}
#endif

}  // namespace
