// Helpers for the engine's tests.
#include "engine_test_support.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

static RecordedProgress recorded;

static void RecordBarPosition(int32_t position) { recorded.positions.push_back(position); }
static void RecordPercentText(const char* text) { recorded.texts.emplace_back(text); }
static void RecordShareRead(int32_t percent) { recorded.shares.push_back(percent); }

static const ProgressDisplay recordingDisplay = {RecordBarPosition, RecordPercentText, RecordShareRead};

RecordedProgress& Recorded() { return recorded; }

void IgnoreText(const char*) {}

void ResetEngine() {
    appState = AppState{};
    appState.progressDisplay = &recordingDisplay;
    recorded = RecordedProgress{};
}

void EngineTest::SetUp() {
    ResetEngine();
    SetInputBlockSize(STREAM_BLOCK_SIZE);
}

void EngineTest::TearDown() {
    CloseStreams();  // a test that failed half-way leaves no stream open
    ResetEngine();
    SetInputBlockSize(STREAM_BLOCK_SIZE);
}

std::string TempPath(const std::string& stem) {
    static int counter = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "-" + test->name() : "test";
    for (char& c : name) {
        if (c == '/') c = '-';
    }
    // Both conventions' programs run side by side in one folder.
    const std::string convention = TEXT_LINE_ENDS_ARE_CRLF ? "crlf-" : "lf-";
    return "tmp-" + convention + name + "-" + std::to_string(++counter) + "-" + stem;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Opens appState's streams on the two files, as the front ends do.
static void OpenJobStreams(const std::string& inputPath, const std::string& outputPath) {
    appState.inputStream = std::fopen(inputPath.c_str(), "rb");
    appState.outputStream = std::fopen(outputPath.c_str(), "wb");
    ASSERT_NE(appState.inputStream, nullptr) << inputPath;
    ASSERT_NE(appState.outputStream, nullptr) << outputPath;
}

TemporaryJobFiles::TemporaryJobFiles(const std::string& source) : sourcePath(TempPath("source")), outputPath(TempPath("output")) {
    WriteFileBytes(sourcePath, source);
    OpenJobStreams(sourcePath, outputPath);
}

TemporaryJobFiles::~TemporaryJobFiles() {
    std::remove(sourcePath.c_str());
    std::remove(outputPath.c_str());
}

static void FillPassword(const std::string& password, unsigned char end) {
    std::memset(appState.enteredPassword, ' ', sizeof appState.enteredPassword);
    const std::size_t length = std::min(password.size(), sizeof appState.enteredPassword - 1);
    std::memcpy(appState.enteredPassword, password.data(), length);
    appState.enteredPassword[length] = static_cast<char>(end);
}

void EnterNewPassword(const std::string& password) { FillPassword(password, PASSWORD_END_MARK); }
void EnterPassword(const std::string& password) { FillPassword(password, '\0'); }

std::string Encrypt(const std::string& text, const std::string* password) {
    const TemporaryJobFiles files(text);
    appState.passwordMode = password != nullptr ? PASSWORD_MODE_ON : PASSWORD_MODE_OFF;
    if (password != nullptr) EnterNewPassword(*password);
    RunEncryption();
    EXPECT_EQ(appState.inputStream, nullptr);
    EXPECT_EQ(appState.outputStream, nullptr);
    EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::Done);
    return ReadFileBytes(files.outputPath);
}

Decryption Decrypt(const std::string& container, const std::string* entry) {
    const TemporaryJobFiles files(container);
    Decryption result{false, {}, JobOutcome::Done};
    PrepareDecryption();
    result.outcome = DecideJobOutcome(JobStep::HeaderRead);
    if (result.outcome == JobOutcome::Done && appState.passwordMode == PASSWORD_MODE_ON) {
        if (entry == nullptr) {
            appState.verifyResult = VERIFY_CANCELLED;
        } else {
            EnterPassword(*entry);
            CheckPassword();
        }
        result.outcome = DecideJobOutcome(JobStep::PasswordChecked);
    }
    if (result.outcome == JobOutcome::Done) {
        RunDecryption();
        result.ran = true;
        result.outcome = DecideJobOutcome(JobStep::PassRun);
    } else {
        CloseStreams();
    }
    EXPECT_EQ(appState.inputStream, nullptr);
    EXPECT_EQ(appState.outputStream, nullptr);
    result.text = ReadFileBytes(files.outputPath);
    return result;
}

std::string AllByteValues() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

std::string RandomText(std::size_t length, unsigned seed, const std::string& alphabet) {
    const std::string& drawn = alphabet.empty() ? AllByteValues() : alphabet;
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(drawn[random() % drawn.size()]);
    return text;
}
