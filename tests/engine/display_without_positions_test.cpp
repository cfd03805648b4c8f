// DisplayWithoutPositions: for a display whose SetBarPosition is null the
// passes make no call but "100%", and leave the same bytes and the same
// fields as for a display that takes every position, and count a source by
// reading it, whatever size it reports.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "engine_test_support.h"

namespace {

std::vector<std::string> textsShown;

void RecordText(const char* text) { textsShown.emplace_back(text); }

const ProgressDisplay noPositions{nullptr, RecordText};

uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What a job leaves behind: its output and the fields that outlive the pass.
struct JobEnd {
    std::string output;
    JobOutcome outcome;
    bool passRan;
    std::vector<std::string> texts;
    int64_t charCount;
    int64_t headerCharCount;
    uint32_t stepBits;
    uint32_t totalBits;
    signed char currentChar;
    int32_t passwordMode;
};

bool operator==(const JobEnd& a, const JobEnd& b) {
    return a.output == b.output && a.outcome == b.outcome && a.passRan == b.passRan && a.texts == b.texts &&
           a.charCount == b.charCount && a.headerCharCount == b.headerCharCount && a.stepBits == b.stepBits &&
           a.totalBits == b.totalBits && a.currentChar == b.currentChar && a.passwordMode == b.passwordMode;
}

std::ostream& operator<<(std::ostream& out, const JobEnd& end) {
    return out << end.output.size() << " bytes out, outcome " << static_cast<int>(end.outcome) << ", ran "
               << end.passRan << ", " << end.texts.size() << " texts, count " << end.charCount << ", header "
               << end.headerCharCount << ", step bits " << end.stepBits << ", total bits " << end.totalBits
               << ", currentChar " << int{end.currentChar} << ", passwordMode " << end.passwordMode;
}

// Runs one job with the recording display (`shown`) or with noPositions.
JobEnd RunJob(bool shown, bool decrypting, const std::string& input, const std::string* password) {
    ResetEngine();
    textsShown.clear();
    if (!shown) appState.progressDisplay = &noPositions;
    JobEnd end{};
    if (decrypting) {
        const Decryption result = Decrypt(input, password);
        end.output = result.text;
        end.outcome = result.outcome;
        end.passRan = result.ran;
    } else {
        end.output = Encrypt(input, password);
        end.outcome = DecideJobOutcome(JobStep::PassRun);
        end.passRan = true;
    }
    end.texts = shown ? Recorded().texts : textsShown;
    end.charCount = appState.charCount;
    end.headerCharCount = appState.headerCharCount;
    end.stepBits = BitsOf(appState.progressStep);
    end.totalBits = BitsOf(appState.progressTotal);
    end.currentChar = appState.currentChar;
    end.passwordMode = appState.passwordMode;
    return end;
}

// Characters of French-like text with digits (lead characters once encoded
// or left as they are), plain bytes, 0xFF and both line-end bytes.
std::string RandomText(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    const char alphabet[] = "ab Z9.\t\xE9\xFF\n\r0&]";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet[random() % (sizeof alphabet - 1)]);
    return text;
}

}  // namespace

// Every block size cuts groups, pairs and CR LF pairs in other places; the
// advances a block takes at once must add up, bit for bit, to the total of
// the advances made one at a time.
TEST_F(DisplayWithoutPositions, PassesLeaveWhatADisplayWithPositionsGets) {
    const std::string password = "m\xF4t de passe";
    const std::string wrong = "faux";
    const std::string longText = RandomText(300000, 11);
    struct Case {
        const char* what;
        bool decrypting;
        std::string input;
        const std::string* password;
    } cases[] = {
        {"an empty text", false, "", nullptr},
        {"one character", false, "a", nullptr},
        {"every byte value", false, AllByteValues() + AllByteValues(), nullptr},
        {"a long text", false, longText, nullptr},
        {"a long text with a password", false, longText, &password},
        {"a container", true, Encrypt(longText), nullptr},
        {"a container with a password", true, Encrypt(longText, &password), &password},
        {"a refused password", true, Encrypt("abc", &password), &wrong},
        {"a cancelled password dialog", true, Encrypt("abc", &password), nullptr},
        {"random bytes behind a header", true, "[QLN20]0" + RandomText(100000, 12), nullptr},
        {"a lone lead at the end", true, "[QLN20]0#*5", nullptr},
        {"an unusual mode character", true, "[QLN20]x0N", nullptr},
        {"no container", true, "pas un conteneur", nullptr},
        {"an empty file", true, "", nullptr},
    };
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{33}, std::size_t{4096}, STREAM_BLOCK_SIZE}) {
        SetInputBlockSize(blockSize);
        for (const Case& c : cases) {
            // Long inputs in blocks of one byte take long and show nothing more.
            if (blockSize == 1 && c.input.size() > 1000) continue;
            const JobEnd shown = RunJob(true, c.decrypting, c.input, c.password);
            const JobEnd unshown = RunJob(false, c.decrypting, c.input, c.password);
            EXPECT_EQ(unshown, shown) << c.what << ", blocks of " << blockSize;
            EXPECT_EQ(unshown.texts, shown.passRan ? std::vector<std::string>{"100%"} : std::vector<std::string>{})
                << c.what;
        }
    }
}

// A container cut or grown after its header was read: the count no longer
// holds, and the pass says so.
TEST_F(DisplayWithoutPositions, AContainerChangedAfterItsHeaderIsNoSuccess) {
    SetInputBlockSize(4096);
    const std::string container = Encrypt(RandomText(3 * 4096 + 100, 13));
    for (const bool growing : {false, true}) {
        ResetEngine();
        appState.progressDisplay = &noPositions;
        const JobFiles files(container);
        PrepareDecryption();
        ASSERT_EQ(DecideJobOutcome(JobStep::HeaderRead), JobOutcome::Done);
        EXPECT_EQ(appState.charCount, static_cast<int64_t>(container.size()));
        if (growing) {
            std::ofstream(files.sourcePath, std::ios::binary | std::ios::app) << "#*#";
        } else {
            std::ofstream(files.sourcePath, std::ios::binary | std::ios::trunc) << container.substr(0, 5000);
        }
        RunDecryption();
        EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::SourceChanged) << (growing ? "grown" : "cut");
    }
}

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
TEST_F(DisplayWithoutPositions, ATextIsCountedByItsLengthNotByItsSize) {
    const std::string text = RandomText(3 * 4096 + 100, 14);
    const std::string expected = Encrypt(text);
    for (const long reportedSize : {static_cast<long>(text.size()), static_cast<long>(text.size()) + 1, 4096L, 0L}) {
        ResetEngine();
        appState.progressDisplay = &noPositions;
        Misreported file{text, reportedSize, 0};
        const cookie_io_functions_t functions{ReadMisreported, nullptr, SeekMisreported, nullptr};
        appState.inputStream = fopencookie(&file, "rb", functions);
        ASSERT_NE(appState.inputStream, nullptr);
        const std::string containerPath = TempPath("c.qL2");
        appState.outputStream = std::fopen(containerPath.c_str(), "wb");
        RunEncryption();
        EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::Done) << "size " << reportedSize;
        EXPECT_EQ(appState.charCount, static_cast<int64_t>(text.size())) << "size " << reportedSize;
        EXPECT_EQ(ReadFileBytes(containerPath), expected) << "size " << reportedSize;
        std::remove(containerPath.c_str());
    }
}
#endif

#if !defined(_WIN32)
// A pipe has no size: its characters are counted as they are read.
TEST_F(DisplayWithoutPositions, AStreamThatCannotSeekIsCountedByReading) {
    appState.progressDisplay = &noPositions;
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
