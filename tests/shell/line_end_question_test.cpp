// A text that would not come back the same from its container (an LF that
// follows no CR, written back as CR LF): the window asks before it encrypts
// one, with No as the answer Enter gives, and quillon-cli.exe refuses it
// unless --allow-line-end-change accepts the change.
#include "cli_runner.h"
#include "commands.h"
#include "fixtures.h"

namespace {

const std::string QUESTION =
    "Ce fichier ne redeviendra pas identique au d\xE9" "cryptage : ses fins de ligne seront chang\xE9" "es, "
    "ou ce n'est pas un fichier texte. Crypter quand m\xEAme ?";
const std::string REASON = QUESTION.substr(0, QUESTION.find(" Crypter"));

// Lines ended the Unix way, and a last one the Windows way.
const std::string UNIX_TEXT = "ligne un\nligne deux\n\xE9t\xE9\r\n";

// A key pressed and released in the message box `box`, as its dialog loop
// reads the keyboard.
void PressKeyIn(HWND box, WPARAM key) {
    PostMessageA(box, WM_KEYDOWN, key, 1);
    PostMessageA(box, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

using LineEndQuestion = QuillonTest;

// Catches a question that is not asked, a default answer that goes on, and a
// No that leaves a file or a message behind.
TEST_F(LineEndQuestion, EnterAnswersNoAndNothingIsWritten) {
    WriteFileBytes(Path("unix.txt"), UNIX_TEXT);
    StartJob(CMD_ENCRYPT, Path("unix.txt"), Path("unix.qL2"));
    HWND box = WaitForMessageBox(quillon);
    ASSERT_NE(box, nullptr) << "no question";
    EXPECT_EQ(MessageBoxText(box), QUESTION);
    EXPECT_NE(GetDlgItem(box, IDYES), nullptr);
    EXPECT_NE(GetDlgItem(box, IDNO), nullptr);
    PressKeyIn(box, VK_RETURN);
    ASSERT_TRUE(WaitForDialogToClose(box));
    ASSERT_TRUE(WaitUntilIdle(quillon));
    ExpectNoDialog();
    ExpectFolderHolds("unix.txt");
    EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST);
}

// Catches a Yes that does not go on, or one that changes the container: it
// holds the text as any other, each line end written as one newline.
TEST_F(LineEndQuestion, YesEncryptsTheTextAsItIs) {
    WriteFileBytes(Path("unix.txt"), UNIX_TEXT);
    StartJob(CMD_ENCRYPT, Path("unix.txt"), Path("unix.qL2"));
    HWND box = WaitForMessageBox(quillon);
    ASSERT_NE(box, nullptr) << "no question";
    PressKeyIn(box, VK_TAB);  // from No, the default, to Yes
    PressKeyIn(box, VK_RETURN);
    ASSERT_TRUE(WaitForDialogToClose(box));
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(Path("unix.qL2")), MakeContainer(UNIX_TEXT));
    ExpectFolderHolds("unix.qL2 unix.txt");
}

// Catches quillon-cli.exe writing such a text without a word, another
// reason than the window's, or an option that does not accept the change.
TEST_F(LineEndQuestion, QuillonCliRefusesUnlessTheOptionAcceptsIt) {
    WriteFileBytes(Path("unix.txt"), UNIX_TEXT);
    const CliRun refused = RunCli("encrypt unix.txt unix.qL2", folder);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.error.substr(0, refused.error.find(" (")), "quillon-cli: unix.txt: " + REASON);
    ExpectFolderHolds("unix.txt");

    const CliRun accepted = RunCli("encrypt --allow-line-end-change unix.txt unix.qL2", folder);
    EXPECT_EQ(accepted.exitCode, 0) << accepted.error;
    EXPECT_EQ(ReadFileBytes(Path("unix.qL2")), MakeContainer(UNIX_TEXT));

    // Every LF after a CR: no refusal.
    WriteFileBytes(Path("windows.txt"), SAMPLE_TEXT);
    const CliRun windows = RunCli("encrypt windows.txt windows.qL2", folder);
    EXPECT_EQ(windows.exitCode, 0) << windows.error;
    EXPECT_EQ(ReadFileBytes(Path("windows.qL2")), MakeContainer(SAMPLE_TEXT));
}
