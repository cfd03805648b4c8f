// Fuzz target for the engine: arbitrary files through the decryption pass,
// and arbitrary texts and passwords through encryption and back.
//
// The first input byte chooses the case (its lowest bit) and the progress
// display (the next bit: one that takes positions, or one that takes none,
// whose passes take another form); for the round trip the next byte
// gives the password's length (0 to 29, or none), then the password, then the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "quillon_engine.h"

namespace {

void IgnorePosition(int32_t) {}
void IgnoreText(const char*) {}
const ProgressDisplay displayWithPositions = {IgnorePosition, IgnoreText};
const ProgressDisplay displayWithoutPositions = {nullptr, IgnoreText};

// Runs `job` from `input` into a memory stream and returns what it wrote.
template <typename Job>
std::string RunOnMemory(const std::string& input, Job job) {
    char* output = nullptr;
    std::size_t outputSize = 0;
    // A temporary file rather than fmemopen, which refuses an empty buffer.
    appState.inputStream = std::tmpfile();
    if (appState.inputStream == nullptr) std::abort();
    std::fwrite(input.data(), 1, input.size(), appState.inputStream);
    appState.outputStream = open_memstream(&output, &outputSize);
    if (appState.inputStream == nullptr || appState.outputStream == nullptr) std::abort();
    job();
    CloseStreams();  // a no-op after a pass; ends a refused job
    std::string written(output, outputSize);
    std::free(output);
    return written;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

void FuzzDecryption(const std::string& file, const std::string& entry) {
    RunOnMemory(file, [&] {
        PrepareDecryption();
        Check(std::memchr(appState.storedPassword, PASSWORD_END_MARK, sizeof appState.storedPassword) != nullptr ||
              appState.storedPassword[0] == '\0');
        if (DecideJobOutcome(JobStep::HeaderRead) != JobOutcome::Done) return;
        if (appState.passwordMode == PASSWORD_MODE_ON) {
            std::memset(appState.enteredPassword, ' ', sizeof appState.enteredPassword);
            std::memcpy(appState.enteredPassword, entry.data(), entry.size());
            appState.enteredPassword[entry.size()] = '\0';
            CheckPassword();
            if (DecideJobOutcome(JobStep::PasswordChecked) != JobOutcome::Done) return;
        }
        RunDecryption();
        // Nothing changes the file under the pass: its count must hold.
        Check(DecideJobOutcome(JobStep::PassRun) == JobOutcome::Done);
    });
}

void FuzzRoundTrip(const std::string& password, bool withPassword, const std::string& text) {
    const int32_t mode = withPassword ? PASSWORD_MODE_ON : PASSWORD_MODE_OFF;
    appState.passwordMode = mode;
    std::memset(appState.enteredPassword, ' ', sizeof appState.enteredPassword);
    std::memcpy(appState.enteredPassword, password.data(), password.size());
    appState.enteredPassword[password.size()] = static_cast<char>(PASSWORD_END_MARK);
    const std::string container = RunOnMemory(text, [] {
        RunEncryption();
        Check(DecideJobOutcome(JobStep::PassRun) == JobOutcome::Done);
    });
    Check(container.find('\n') == std::string::npos);

    std::string decoded = RunOnMemory(container, [&] {
        PrepareDecryption();
        Check(DecideJobOutcome(JobStep::HeaderRead) == JobOutcome::Done);
        Check(appState.passwordMode == mode);
        if (withPassword) {
            std::memset(appState.enteredPassword, ' ', sizeof appState.enteredPassword);
            std::memcpy(appState.enteredPassword, password.data(), password.size());
            appState.enteredPassword[password.size()] = '\0';
            CheckPassword();
            Check(DecideJobOutcome(JobStep::PasswordChecked) == JobOutcome::Done);
        }
        RunDecryption();
        Check(DecideJobOutcome(JobStep::PassRun) == JobOutcome::Done);
    });
    Check(decoded == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    appState = AppState{};
    appState.progressDisplay = (data[0] & 2) != 0 ? &displayWithoutPositions : &displayWithPositions;
    const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (data[0] % 2 == 0) {
        const std::size_t entryLength = std::min<std::size_t>(data[1] % 30, rest.size());
        FuzzDecryption(rest.substr(entryLength), rest.substr(0, entryLength));
    } else {
        const bool withPassword = data[1] < 0xF0;
        std::size_t length = std::min<std::size_t>(data[1] % 30, rest.size());
        std::string password = withPassword ? rest.substr(0, length) : std::string();
        // The end mark ends a password, and no entry can hold a NUL.
        const std::size_t end = password.find_first_of(std::string("\0\xA3", 2));
        if (end != std::string::npos) password.resize(end);
        FuzzRoundTrip(password, withPassword, rest.substr(withPassword ? length : 0));
    }
    return 0;
}
