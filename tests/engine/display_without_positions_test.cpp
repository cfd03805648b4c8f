// DisplayWithoutPositions: for a display whose SetBarPosition is null the
// passes make no call but "100%", and leave the same bytes and the same
// fields as for a display that takes every position.
#include <cstring>
#include <string>
#include <vector>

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

}  // namespace

// Every block size cuts groups, pairs and CR LF pairs in other places; the
// advances a block takes at once must add up, bit for bit, to the total of
// the advances made one at a time.
TEST_F(DisplayWithoutPositions, PassesLeaveWhatADisplayWithPositionsGets) {
    const std::string password = "m\xF4t de passe";
    const std::string wrong = "faux";
    const std::string longText = RandomText(300000, 11, FRENCH_LIKE_ALPHABET);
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
        {"random bytes behind a header", true, "[QLN20]0" + RandomText(100000, 12, FRENCH_LIKE_ALPHABET), nullptr},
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
