// Helpers for the engine's tests: a fixture that starts and ends every test
// from a zero-filled appState, a progress display that records every call,
// files in the test's working folder, and whole jobs run on them the way a
// front end runs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "code_table.h"
#include "quillon_engine.h"
#include "reference_codec.h"
#include "stream_buffers.h"

// The convention this build of the engine follows, for the reference codec.
constexpr LineEndConvention TEXT_LINE_ENDS = TEXT_LINE_ENDS_ARE_CRLF ? LineEndConvention::CrLf : LineEndConvention::Lf;

struct RecordedProgress {
    std::vector<int32_t> positions;  // every SetBarPosition, in order
    std::vector<std::string> texts;  // every SetPercentText, in order
    std::vector<int32_t> shares;     // every SetShareRead, in order
};

// The recording of the display installed by ResetEngine.
RecordedProgress& Recorded();

// SetPercentText for a test's own display that has no use for the text.
void IgnoreText(const char* text);

// Zero-fills appState (as at start-up), installs the recording display and
// clears its recording.
void ResetEngine();

// Every engine test starts and ends with ResetEngine and full-size reads, so
// that a failed assertion cannot hand the next test one-byte blocks or a
// job's flags.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The plain reference of a pass's advance, which the engine's progress runs
// must equal: progressTotal += progressStep in 32-bit real arithmetic, then
// SetBarPosition(progressTotal truncated toward zero).
inline void ReferenceAdvanceProgress() {
    appState.progressTotal = appState.progressTotal + appState.progressStep;
    appState.progressDisplay->SetBarPosition(static_cast<int32_t>(appState.progressTotal));
}

// The suites, named after the behaviours they test.
class ContainerHeader : public EngineTest {};
class Counting : public EngineTest {};  // the count before a pass
class Decoding : public EngineTest {};  // the decoding state machine
class DecryptionPass : public EngineTest {};
class DisplayWithoutPositions : public EngineTest {};
class EncryptionPass : public EngineTest {};
class EngineOperations : public EngineTest {};
class JobOutcomes : public EngineTest {};
class LineEnds : public EngineTest {};
class PasswordField : public EngineTest {};
class Progress : public EngineTest {};
class ProgressFastPath : public EngineTest {};
class RoundTrip : public EngineTest {};

// A path in the working folder, unique within the run.
std::string TempPath(const std::string& stem);

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);

// The two files of one job in the working folder: the source, holding
// `source`, and the output; appState's streams are opened on them, and both
// files are removed when this goes (after the pass has closed the streams).
struct TemporaryJobFiles {
    explicit TemporaryJobFiles(const std::string& source);
    ~TemporaryJobFiles();
    TemporaryJobFiles(const TemporaryJobFiles&) = delete;
    TemporaryJobFiles& operator=(const TemporaryJobFiles&) = delete;

    const std::string sourcePath;
    const std::string outputPath;
};

// The password as the new-password dialog leaves it: spaces, the characters, the end mark.
void EnterNewPassword(const std::string& password);
// The password as the password dialog leaves it: spaces, the characters, a NUL.
void EnterPassword(const std::string& password);

// Encrypts `text` (PASSWORD_MODE_ON when `password` is given) and returns the container.
std::string Encrypt(const std::string& text, const std::string* password = nullptr);

struct Decryption {
    bool ran;             // RunDecryption was called
    std::string text;     // the output file afterwards
    JobOutcome outcome;   // how the job ended
};

// Runs a decryption of `container` as a front end does: PrepareDecryption; a
// check with `entry` when the container has a password (no entry counts as a
// cancelled dialog); RunDecryption when DecideJobOutcome says the job goes on.
Decryption Decrypt(const std::string& container, const std::string* entry = nullptr);

// Bytes 0x00 to 0xFF, each once.
std::string AllByteValues();

// `length` bytes drawn from `alphabet` (every byte value when it is empty)
// by a generator started from `seed`.
std::string RandomText(std::size_t length, unsigned seed, const std::string& alphabet = "");

// Characters of French-like text with digits (lead characters once encoded
// or left as they are), plain bytes, 0xFF and both line-end bytes.
inline const std::string FRENCH_LIKE_ALPHABET = "ab Z9.\t\xE9\xFF\n\r0&]";
