// The engine for one line-end convention, in a namespace of its own
// (FUZZED_ENGINE, with QUILLON_CRLF_LINE_ENDS set to match), and the checks
// the fuzzer makes on it. Compiled twice, so that one fuzzer holds both
// conventions to the reference codec. The headers every engine source
// includes come first, outside the namespace: the standard ones, and the
// code table and container layout, which are constant data alike in both.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <immintrin.h>

#include "code_table.h"
#include "container_format.h"
#include "fuzz_case.h"
#include "reference_codec.h"

namespace FUZZED_ENGINE {

// Every source of the engine.
#include "app_state.cpp"
#include "codec_avx2.cpp"
#include "codec_avx512vbmi.cpp"
#include "codec_avx512vbmi2.cpp"
#include "codec_forms.cpp"
#include "codec_plain.cpp"
#include "decryption.cpp"
#include "encryption.cpp"
#include "job_outcome.cpp"
#include "password_field.cpp"
#include "progress.cpp"
#include "stream_buffers.cpp"

namespace {

constexpr LineEndConvention CONVENTION = TEXT_LINE_ENDS_ARE_CRLF ? LineEndConvention::CrLf : LineEndConvention::Lf;

void Check(bool condition) {
    if (!condition) std::abort();
}

// The last share of the pass under way (-1 before its first): within a pass
// the shares never go back and stay below 100, and a pass that reported one
// has read its whole source when it finishes.
int32_t lastShare = -1;

void CheckShare(int32_t percent) {
    Check(percent >= lastShare && percent <= 99);
    lastShare = percent;
}

void CheckFinish(const char*) {
    Check(lastShare == -1 || lastShare == 99);
    lastShare = -1;
}

void IgnorePosition(int32_t) {}
const ProgressDisplay displayWithPositions = {IgnorePosition, CheckFinish, CheckShare};
const ProgressDisplay displayWithoutPositions = {nullptr, CheckFinish, CheckShare};

// Runs `job` from `input` into a memory stream and returns what it wrote.
template <typename Job>
std::string RunOnMemory(const std::string& input, Job job) {
    char* output = nullptr;
    std::size_t outputSize = 0;
    // A temporary file rather than fmemopen, which refuses an empty buffer.
    appState.inputStream = std::tmpfile();
    Check(appState.inputStream != nullptr);
    std::fwrite(input.data(), 1, input.size(), appState.inputStream);
    appState.outputStream = open_memstream(&output, &outputSize);
    Check(appState.outputStream != nullptr);
    job();
    CloseStreams();  // a no-op after a pass; ends a refused job
    std::string written(output, outputSize);
    std::free(output);
    return written;
}

// The password buffer as a dialog leaves it: spaces, the characters, `end`.
void EnterPassword(const std::string& password, char end) {
    std::memset(appState.enteredPassword, ' ', sizeof appState.enteredPassword);
    std::memcpy(appState.enteredPassword, password.data(), password.size());
    appState.enteredPassword[password.size()] = end;
}

// A password up to the first of its end bytes.
std::string Cut(const std::string& password, const std::string& ends) {
    return password.substr(0, password.find_first_of(ends));
}

const std::string END_MARK(1, static_cast<char>(PASSWORD_END_MARK));

void FuzzDecryption(const FuzzCase& fuzzCase) {
    const ReferenceDecryption expected = ReferenceDecrypt(fuzzCase.file, CONVENTION);
    bool ran = false;
    const std::string written = RunOnMemory(fuzzCase.file, [&] {
        PrepareDecryption();
        const JobOutcome header = DecideJobOutcome(JobStep::HeaderRead);
        Check(header == (expected.isContainer ? JobOutcome::Done : JobOutcome::NotAContainer));
        if (header != JobOutcome::Done) return;
        // appState starts zero-filled: a mode other than '1' leaves the password off.
        Check(appState.passwordMode == (expected.mode == MODE_PASSWORD ? PASSWORD_MODE_ON : PASSWORD_MODE_OFF));
        if (appState.passwordMode == PASSWORD_MODE_ON) {
            const std::string stored = expected.password + END_MARK;
            Check(std::string(appState.storedPassword, sizeof appState.storedPassword) ==
                  stored + std::string(sizeof appState.storedPassword - stored.size(), ' '));
            const std::string entry = fuzzCase.rightEntry ? expected.password : fuzzCase.password;
            EnterPassword(entry, '\0');
            CheckPassword();
            const bool matches = Cut(entry, std::string("\0", 1) + END_MARK) == Cut(expected.password, END_MARK);
            Check(appState.verifyResult == (matches ? VERIFY_MATCHED : VERIFY_REFUSED));
            if (DecideJobOutcome(JobStep::PasswordChecked) != JobOutcome::Done) return;
        }
        RunDecryption();
        ran = true;
        // Nothing changes the file under the pass: its count must hold.
        Check(DecideJobOutcome(JobStep::PassRun) == JobOutcome::Done);
    });
    Check(ran ? written == expected.text : written.empty());
}

void FuzzRoundTrip(const FuzzCase& fuzzCase) {
    // The end mark ends a new password, and no entry can hold a NUL.
    const std::string password = Cut(fuzzCase.password, std::string("\0", 1) + END_MARK);
    const std::string& text = fuzzCase.file;
    appState.passwordMode = fuzzCase.withPassword ? PASSWORD_MODE_ON : PASSWORD_MODE_OFF;
    EnterPassword(password, END_MARK[0]);
    const std::string container = RunOnMemory(text, [&] {
        RunEncryption();
        Check(DecideJobOutcome(JobStep::PassRun) == JobOutcome::Done);
        Check(appState.bareLineFeedFound == (ReferenceComesBackUnchanged(text, CONVENTION) ? 0 : 1));
    });
    Check(container == ReferenceContainer(text, fuzzCase.withPassword ? &password : nullptr, CONVENTION));

    const std::string decoded = RunOnMemory(container, [&] {
        PrepareDecryption();
        Check(DecideJobOutcome(JobStep::HeaderRead) == JobOutcome::Done);
        if (fuzzCase.withPassword) {
            Check(appState.passwordMode == PASSWORD_MODE_ON);
            EnterPassword(password, '\0');
            CheckPassword();
            Check(DecideJobOutcome(JobStep::PasswordChecked) == JobOutcome::Done);
        }
        RunDecryption();
        Check(DecideJobOutcome(JobStep::PassRun) == JobOutcome::Done);
    });
    Check(decoded == ReferenceDecrypt(container, CONVENTION).text);
    Check((decoded == text) == ReferenceComesBackUnchanged(text, CONVENTION));
    if (CONVENTION == LineEndConvention::Lf) Check(decoded == text);
}

}  // namespace

void FuzzEngine(const FuzzCase& fuzzCase) {
    appState = AppState{};
    lastShare = -1;
    appState.progressDisplay = fuzzCase.displayTakesPositions ? &displayWithPositions : &displayWithoutPositions;
    SetInputBlockSize(fuzzCase.blockSize);
    const int form = static_cast<int>(fuzzCase.form) - 1;
    UseCodecForm(ChooseCodecForm(form >= 0 && form < CODEC_FORM_COUNT ? CodecFormName(static_cast<CodecForm>(form)) : nullptr));
    if (fuzzCase.roundTrip) {
        FuzzRoundTrip(fuzzCase);
    } else {
        FuzzDecryption(fuzzCase);
    }
}

}  // namespace FUZZED_ENGINE
