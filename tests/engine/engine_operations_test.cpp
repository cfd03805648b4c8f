// EngineOperations: each operation called on its own, on freshly opened
// streams, works on appState's streams as they stand and leaves them where
// its contract says: the bytes written are in the file once the stream is
// closed by plain fclose, and a reader leaves the FILE at the next byte.
#include <cstdio>
#include <string>

#include "engine_test_support.h"

namespace {

// Where the FILE stands, and the byte there (EOF at the end).
struct Place {
    long offset;
    int next;
};

Place PlaceOf(FILE* stream) {
    const long offset = std::ftell(stream);
    return {offset, std::getc(stream)};
}

}  // namespace

// The field is in the file when the caller closes the stream itself, behind
// what the caller wrote before, and the caller's '&' follows it.
TEST_F(EngineOperations, WritePasswordFieldLeavesItsBytesInTheFile) {
    const std::string path = TempPath("field.qL2");
    // Each character's code from the table (space *, e #, e acute 6B), the tab as itself.
    const std::string password = "Mot de passe \xE9\t";
    const std::string field = "7P1S40*14#*16035M5M#*6B\t";
    appState.outputStream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(appState.outputStream, nullptr);
    std::fputs("[QLN20]1", appState.outputStream);
    EnterNewPassword(password);
    WritePasswordField();
    EXPECT_EQ(std::ftell(appState.outputStream), static_cast<long>(8 + field.size()));
    std::putc('&', appState.outputStream);
    std::fclose(appState.outputStream);
    appState.outputStream = nullptr;
    EXPECT_EQ(ReadFileBytes(path), "[QLN20]1" + field + "&");
    EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::Done);
    std::remove(path.c_str());
}

// The reader reads appState.inputStream from where the caller left it, not
// from a stream or a block an earlier job left behind, and stops right after
// the field's '&'.
TEST_F(EngineOperations, ReadPasswordFieldReadsTheStreamAsItStands) {
    Encrypt(std::string(100000, 'x'));  // an earlier job, whose streams are closed
    const std::string password = "Cl\xE9 29";
    const std::string field = ReferenceEncode(password, CodeVariant::Password);
    const std::string path = TempPath("field.qL2");
    WriteFileBytes(path, "[QLN20]1" + field + "&XY");
    appState.inputStream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(appState.inputStream, nullptr);
    for (int i = 0; i < 8; ++i) std::getc(appState.inputStream);
    ReadPasswordField();
    EXPECT_EQ(appState.containerInvalid, 0);
    EXPECT_EQ(std::string(appState.storedPassword, 30), password + "\xA3" + std::string(30 - 1 - password.size(), ' '));
    const Place place = PlaceOf(appState.inputStream);
    EXPECT_EQ(place.offset, static_cast<long>(8 + field.size() + 1));
    EXPECT_EQ(place.next, 'X');
    CloseStreams();
    std::remove(path.c_str());
}

// PrepareDecryption leaves the FILE at the first byte of the body, whatever
// the size of the reads and however long the part up to ']' is, and counts
// the characters in front of it as the reader sees them.
TEST_F(EngineOperations, PrepareDecryptionLeavesTheFileAtTheBody) {
    const std::string withPassword = "[QLN20]1" "0R1S40" "&";  // the password "mot"
    const std::string longPrefix = std::string(2 * STREAM_BLOCK_SIZE + 5, 'j') + "\r\n]0";
    struct Case {
        const char* what;
        std::string header;
        std::string body;
        long bodyOffset;        // in bytes of the file
        int64_t headerChars;    // as the reader counts them
    } cases[] = {
        {"no password", "[QLN20]0", "abc", 8, 8},
        {"a password", withPassword, "abc", static_cast<long>(withPassword.size()),
         static_cast<int64_t>(withPassword.size())},
        {"an unusual mode", "[QLN20]x", "abc", 8, 8},
        {"anything up to ']'", "xy]0", "\xFF" "abc", 4, 4},
        {"an end right after ']'", "[QLN20]", "", 7, 7},
        {"an end right after the mode", "[QLN20]0", "", 8, 8},
        {"a long prefix with a CR LF", longPrefix, "abc", static_cast<long>(longPrefix.size()),
         static_cast<int64_t>(longPrefix.size()) - (TEXT_LINE_ENDS_ARE_CRLF ? 1 : 0)},
        // On Windows a CR LF is one character: read as the mode, it takes both bytes.
        {"a CR LF after ']'", "[QLN20]", "\r\nabc", TEXT_LINE_ENDS_ARE_CRLF ? 9 : 8, 8},
        {"a CR as the mode", "[QLN20]\r", "abc", 8, 8},
    };
    for (const std::size_t blockSize : {STREAM_BLOCK_SIZE, std::size_t{1}, std::size_t{3}}) {
        for (const Case& c : cases) {
            SetInputBlockSize(blockSize);
            const std::string file = c.header + c.body;
            const TemporaryJobFiles files(file);
            PrepareDecryption();
            EXPECT_EQ(DecideJobOutcome(JobStep::HeaderRead), JobOutcome::Done) << c.what;
            const Place place = PlaceOf(appState.inputStream);
            const int expectedNext =
                c.bodyOffset < static_cast<long>(file.size()) ? static_cast<unsigned char>(file[c.bodyOffset]) : EOF;
            EXPECT_EQ(place.offset, c.bodyOffset) << c.what << ", blocks of " << blockSize;
            EXPECT_EQ(place.next, expectedNext) << c.what << ", blocks of " << blockSize;
            EXPECT_EQ(appState.headerCharCount, c.headerChars) << c.what << ", blocks of " << blockSize;
            CloseStreams();
            EXPECT_EQ(ReadFileBytes(files.outputPath), "") << c.what << ": nothing written";
        }
    }
}

// RunDecryption decodes from where the FILE stands, here put at the body by
// the caller alone, with the count that PrepareDecryption would have made.
TEST_F(EngineOperations, RunDecryptionStartsAtTheFilesPosition) {
    const std::string text = std::string(3 * STREAM_BLOCK_SIZE, 'k') + "Fin du texte.\n";
    const std::string container = Encrypt(text);
    const TemporaryJobFiles files(container);
    ASSERT_EQ(std::fseek(appState.inputStream, 8, SEEK_SET), 0);
    appState.charCount = static_cast<int64_t>(container.size());
    appState.headerCharCount = 8;
    StartProgress();
    RunDecryption();
    EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::Done);
    EXPECT_EQ(appState.inputStream, nullptr);
    EXPECT_EQ(appState.outputStream, nullptr);
    const std::string expected = TEXT_LINE_ENDS_ARE_CRLF ? text.substr(0, text.size() - 1) + "\r\n" : text;
    EXPECT_EQ(ReadFileBytes(files.outputPath), expected);
}

// The count reads the whole stream from its start, wherever the FILE stood,
// and leaves it at its end.
TEST_F(EngineOperations, CountCharactersReadsTheWholeStream) {
    const std::string path = TempPath("t.txt");
    WriteFileBytes(path, "un\r\ndeux\x1A\xFF");
    appState.inputStream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(appState.inputStream, nullptr);
    std::getc(appState.inputStream);
    std::getc(appState.inputStream);
    CountCharacters();
    EXPECT_EQ(appState.charCount, TEXT_LINE_ENDS_ARE_CRLF ? 9 : 10);
    EXPECT_EQ(PlaceOf(appState.inputStream).next, EOF);
    CloseStreams();
    std::remove(path.c_str());
}
