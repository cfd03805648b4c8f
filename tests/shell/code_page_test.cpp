// The window on a Windows whose code page is not Windows-1252 (this program
// runs with the Russian one, 1251, as CTest starts it): its texts read as
// written, and a password typed in it is the one quillon-cli takes.
#include "cli_runner.h"
#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

namespace {

// Shows the bytes in hexadecimal as well, since a '?' and a letter of
// another code page look alike in a failure message.
std::string Bytes(const std::string& text) {
    std::string shown = text + " [";
    for (unsigned char byte : text) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", byte);
        shown += hex;
    }
    return shown + "]";
}

}  // namespace

using OtherCodePage = QuillonTest;

// Catches a text handed to Windows through a narrow call, which reads its
// Windows-1252 bytes in the system's code page: "é" then shows as "й".
TEST_F(OtherCodePage, BoxesDialogsAndTheWindowReadAsWritten) {
    ASSERT_EQ(GetACP(), 1251u) << "this program must run with the Russian code page (LANG=ru_RU.UTF-8)";

    EXPECT_EQ(Bytes(TextOf(Button(quillon, CMD_DECRYPT))), Bytes("&D\xE9" "crypter"));
    EXPECT_NE(FindChild(quillon.mainWindow, "Static", "Fichier G\xE9n\xE9r\xE9: "), nullptr);

    Press(Button(quillon, CMD_ABOUT));
    HWND box = WaitForMessageBox(quillon);
    ASSERT_NE(box, nullptr) << "no About box";
    const std::string about = MessageBoxText(box);
    EXPECT_NE(about.find("\nD\xE9velopp\xE9 par"), std::string::npos) << Bytes(about);
    Press(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForDialogToClose(box));

    // A text with Unix line ends brings the question before anything else.
    WriteFileBytes(Path("unix.txt"), "ligne un\nligne deux\n");
    StartJob(CMD_ENCRYPT, Path("unix.txt"), Path("unix.qL2"));
    box = WaitForMessageBox(quillon);
    ASSERT_NE(box, nullptr) << "no question about the line ends";
    const std::string question = MessageBoxText(box);
    EXPECT_NE(question.find("au d\xE9" "cryptage"), std::string::npos) << Bytes(question);
    EXPECT_NE(question.find("Crypter quand m\xEAme ?"), std::string::npos) << Bytes(question);
    Press(GetDlgItem(box, IDNO));
    ASSERT_TRUE(WaitForDialogToClose(box));
    WaitForJobEnd();

    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    TogglePasswordBox();
    HWND dialog = StartJobToPasswordDialog(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Bytes(TextOf(dialog)), Bytes("Acc\xE8s Fichier"));
    AnswerPasswordDialog(dialog, IDC_NEW_PASSWORD_EDIT, "", IDC_NEW_PASSWORD_CANCEL);
    WaitForJobEnd();
}

// Catches the entry read in the system's code page: "è" has no byte in
// 1251, so it would become '?', and quillon-cli, which reads the password
// file's UTF-8 as Windows-1252, would refuse the container.
TEST_F(OtherCodePage, APasswordTypedInTheWindowOpensTheContainerInQuillonCli) {
    ASSERT_EQ(GetACP(), 1251u) << "this program must run with the Russian code page (LANG=ru_RU.UTF-8)";
    const std::string password = "cr\xE8me br\xFBl\xE9" "e";
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    TogglePasswordBox();
    HWND dialog = StartJobToPasswordDialog(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"));
    ASSERT_NE(dialog, nullptr);
    TypeCharacters(L"cr\u00E8me br\u00FBl\u00E9" L"e");
    PressKeys({VK_RETURN});
    ASSERT_TRUE(WaitForDialogToClose(dialog));
    WaitForJobEnd();
    ExpectNoDialog();
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT, &password));

    WriteFileBytes(Path("mot-de-passe.txt"), "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e\n");
    const CliRun run = RunCli("decrypt --password-file mot-de-passe.txt lettre.qL2 retour.txt", folder);
    EXPECT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(ReadFileBytes(Path("retour.txt")), SAMPLE_TEXT);
}
