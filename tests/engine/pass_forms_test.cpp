// EncryptionPass and DecryptionPass, both forms of each (for a display that
// takes positions and for one that takes none), held to the plain pass:
// characters read one at a time, a ReferenceAdvanceProgress after each read as the
// passes advance, and EncodeChar or DecodeByte for each character. Every
// read size from one byte up cuts blocks, token groups, code pairs, CR LF
// pairs and stretches of exact progress steps in other places.
#include <cstring>
#include <string>
#include <vector>

#include "codec_forms.h"
#include "decoder.h"
#include "engine_test_support.h"

namespace {

// What a display finds at each SetBarPosition.
struct Call {
    int32_t position;
    uint32_t totalBits;
    signed char currentChar;
    bool operator==(const Call& other) const {
        return position == other.position && totalBits == other.totalBits && currentChar == other.currentChar;
    }
};

uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::vector<Call> calls;
void RecordCall(int32_t position) {
    calls.push_back({position, BitsOf(appState.progressTotal), appState.currentChar});
}
const ProgressDisplay recordingCalls{RecordCall, IgnoreText};
const ProgressDisplay noPositions{nullptr, IgnoreText};

// What a pass leaves: its output, the display's calls and the fields.
struct PassEnd {
    std::string output;
    std::vector<Call> calls;
    int64_t charCount;
    uint32_t stepBits;
    uint32_t totalBits;
    signed char currentChar;
    bool operator==(const PassEnd& other) const {
        return output == other.output && calls == other.calls && charCount == other.charCount &&
               stepBits == other.stepBits && totalBits == other.totalBits && currentChar == other.currentChar;
    }
};

std::ostream& operator<<(std::ostream& out, const PassEnd& end) {
    return out << end.output.size() << " bytes out, " << end.calls.size() << " calls, count " << end.charCount
               << ", step bits " << end.stepBits << ", total bits " << end.totalBits << ", currentChar "
               << int{end.currentChar};
}

void Put(std::string* output, int character) {
    if (TEXT_LINE_ENDS_ARE_CRLF && character == '\n') *output += '\r';
    *output += static_cast<char>(character);
}

// The plain body loops, from where PrepareEncryption or PrepareDecryption
// leaves the input; each read is one character as the engine's reader gives it.
std::string PlainEncryptionBody() {
    std::rewind(appState.inputStream);
    std::string output;
    for (;;) {
        const int character = ReadInputChar();
        appState.currentChar = static_cast<signed char>(character);
        ReferenceAdvanceProgress();
        if (character == EOF) return output;
        const Code code = EncodeChar(CodeVariant::Content, static_cast<unsigned char>(character));
        output += code.length == 0 ? std::string(1, static_cast<char>(character)) : std::string(code.text, code.length);
    }
}

std::string PlainDecryptionBody() {
    Decoder decoder{CodeVariant::Content, DecodeState::Ready, 0};
    std::string output;
    for (;;) {
        const int character = ReadInputChar();
        // A token's first read advances, and so does the read that meets the
        // end; the second character of a pair does not.
        if (decoder.state == DecodeState::Ready || character == EOF) {
            appState.currentChar = static_cast<signed char>(character);
            ReferenceAdvanceProgress();
        }
        if (character == EOF) return output;
        const int decoded = DecodeByte(decoder, static_cast<unsigned char>(character));
        if (decoded != NO_OUTPUT) Put(&output, decoded);
    }
}

// Runs one pass on `input` (a text, or a container with no password) with the
// real pass (`form` the display it reports to) or, for a null `form`, the
// plain one.
PassEnd RunPass(bool decrypting, const std::string& input, const ProgressDisplay* form) {
    ResetEngine();
    calls.clear();
    appState.progressDisplay = form != nullptr ? form : &recordingCalls;
    const TemporaryJobFiles files(input);
    PassEnd end{};
    if (decrypting) {
        PrepareDecryption();
        EXPECT_EQ(DecideJobOutcome(JobStep::HeaderRead), JobOutcome::Done);
        if (form != nullptr) {
            RunDecryption();
        } else {
            end.output = PlainDecryptionBody();
        }
    } else {
        PrepareEncryption();
        if (form != nullptr) {
            RunPreparedEncryption();
        } else {
            end.output = ReferenceContainer("", nullptr, TEXT_LINE_ENDS) + PlainEncryptionBody();
        }
    }
    if (form != nullptr) {
        EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::Done);
        end.output = ReadFileBytes(files.outputPath);
        // The finish's 100 is no advance.
        EXPECT_FALSE(form == &recordingCalls && (calls.empty() || calls.back().position != 100));
        if (form == &recordingCalls && !calls.empty()) calls.pop_back();
    } else {
        CloseStreams();
    }
    end.calls = calls;
    end.charCount = appState.charCount;
    end.stepBits = BitsOf(appState.progressStep);
    end.totalBits = BitsOf(appState.progressTotal);
    end.currentChar = appState.currentChar;
    return end;
}

// Both forms of the pass on `input`, for every read size and with every form
// of the inner loops that the processor runs, against the plain pass, which
// the form without positions matches but for the calls.
void ExpectBothFormsArePlain(bool decrypting, const std::string& input) {
    const PassEnd plain = RunPass(decrypting, input, nullptr);
    PassEnd unshown = plain;
    unshown.calls.clear();
    for (int f = 0; f < CODEC_FORM_COUNT; ++f) {
        const auto form = static_cast<CodecForm>(f);
        if (!ProcessorRunsForm(form)) continue;
        UseCodecForm(form);
        for (std::size_t blockSize = 1; blockSize <= STREAM_BLOCK_SIZE; blockSize += blockSize < 70 ? 1 : blockSize) {
            SetInputBlockSize(blockSize);
            EXPECT_EQ(RunPass(decrypting, input, &recordingCalls), plain)
                << input.size() << " bytes, reads of " << blockSize << ", " << CodecFormName(form);
            EXPECT_EQ(RunPass(decrypting, input, &noPositions), unshown)
                << input.size() << " bytes, reads of " << blockSize << ", " << CodecFormName(form);
        }
    }
    UseCodecForm(ChooseCodecForm(nullptr));
    SetInputBlockSize(STREAM_BLOCK_SIZE);
}

}  // namespace

TEST_F(EncryptionPass, BothFormsAreThePlainPassForEveryReadSize) {
    ExpectBothFormsArePlain(false, "");
    ExpectBothFormsArePlain(false, RandomText(1500, 21, FRENCH_LIKE_ALPHABET));
    ExpectBothFormsArePlain(false, AllByteValues() + "\r\n\r\r\n\n" + AllByteValues());
}

TEST_F(DecryptionPass, BothFormsAreThePlainPassForEveryReadSize) {
    ExpectBothFormsArePlain(true, "[QLN20]0");
    ExpectBothFormsArePlain(true, Encrypt(RandomText(1500, 22, FRENCH_LIKE_ALPHABET)));
    // Random bytes: runs of leads of every length, codes that are none, CR LF
    // pairs and raw line feeds, and a lone lead at the end.
    ExpectBothFormsArePlain(true, "[QLN20]0" + RandomText(1500, 23, "0123456789AZ#*\r\n\xE9&") + "7");
}
