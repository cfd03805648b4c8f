// The dialogs' own behaviour (cancelling, focus, Escape, masking, the length
// limit), the About box, the keyboard letters of the main window and the
// boxes that leave the main window usable.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

namespace {

const std::string ABOUT_TEXT_START = "          Crypteur de fichier universel,\n";

HWND FocusedWindowOf(const Quillon& quillon) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(quillon.process.dwThreadId, &info);
    return info.hwndFocus;
}

// Keys as the keyboard sends them, to whichever window has the focus.
void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    for (auto key = keys.end(); key != keys.begin();) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *--key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void BringToFront(const Quillon& quillon) {
    SetForegroundWindow(quillon.mainWindow);
    for (int i = 0; i < 100 && GetForegroundWindow() != quillon.mainWindow; ++i) Sleep(20);
}

}  // namespace

using Dialogs = QuillonTest;

// Catches a cancelled chooser that shows a message, goes on to the next
// dialog, creates a file or keeps the source open.
TEST_F(Dialogs, CancellingAFileDialogEndsTheJobSilently) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    for (int command : {CMD_ENCRYPT, CMD_DECRYPT}) {
        SCOPED_TRACE(command == CMD_ENCRYPT ? "encryption" : "decryption");
        Press(Button(quillon, command));
        HWND openDialog = WaitForFileDialog(quillon);
        ASSERT_NE(openDialog, nullptr);
        CancelDialog(openDialog);
        ASSERT_TRUE(WaitUntilIdle(quillon));
        ExpectNoDialog();

        Press(Button(quillon, command));
        openDialog = WaitForFileDialog(quillon);
        ASSERT_NE(openDialog, nullptr);
        ChooseFileInDialog(quillon, openDialog, Path("lettre.txt"));
        HWND saveDialog = WaitForFileDialog(quillon, openDialog);
        ASSERT_NE(saveDialog, nullptr);
        CancelDialog(saveDialog);
        ASSERT_TRUE(WaitUntilIdle(quillon));
        ExpectNoDialog();
        EXPECT_EQ(TextOf(SourceNameLabel(quillon)), UNKNOWN);
        ExpectFolderHolds("lettre.txt");
        // Renaming fails while any stream still holds the source.
        ASSERT_TRUE(MoveFileA(Path("lettre.txt").c_str(), Path("lettre2.txt").c_str()));
        ASSERT_TRUE(MoveFileA(Path("lettre2.txt").c_str(), Path("lettre.txt").c_str()));
    }
}

// Catches focus in the edit box at opening, a dialog that Escape closes, a
// password shown in clear, and an entry not cut at 29 characters.
TEST_F(Dialogs, NewPasswordDialogStartsOnAnnulerIgnoresEscapeAndKeeps29Characters) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    TogglePasswordBox();
    StartJob(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"));
    HWND dialog = WaitForPasswordDialog(quillon, IDC_NEW_PASSWORD_EDIT);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(WaitForDialog(quillon, "Acc\xE8s Fichier") == dialog);
    EXPECT_EQ(GetDlgCtrlID(FocusedWindowOf(quillon)), IDC_NEW_PASSWORD_CANCEL);
    EXPECT_NE(GetWindowLongA(GetDlgItem(dialog, IDC_NEW_PASSWORD_EDIT), GWL_STYLE) & ES_PASSWORD, 0);

    PostMessageA(FocusedWindowOf(quillon), WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(FocusedWindowOf(quillon), WM_KEYUP, VK_ESCAPE, 0xC0000001);
    Sleep(500);
    ASSERT_TRUE(IsWindow(dialog)) << "Escape closed the dialog";

    // 'e' is one character in the code, '#': the field shows the count.
    AnswerPasswordDialog(dialog, IDC_NEW_PASSWORD_EDIT, std::string(35, 'e'), IDC_NEW_PASSWORD_OK);
    WaitForJobEnd();
    const std::string container = ReadFileBytes(Path("lettre.qL2"));
    EXPECT_EQ(container.substr(0, 8 + 30), "[QLN20]1" + std::string(29, '#') + "&");
}

// Catches a cancelled check that shows a message, writes the output or keeps
// the container open.
TEST_F(Dialogs, CancellingThePasswordCheckEndsTheJobSilently) {
    const std::string password = "clef";
    WriteFileBytes(Path("lettre.qL2"), MakeContainer(SAMPLE_TEXT, &password));
    StartJob(CMD_DECRYPT, Path("lettre.qL2"), Path("lettre.txt"));
    HWND dialog = WaitForPasswordDialog(quillon, IDC_PASSWORD_EDIT);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetDlgCtrlID(FocusedWindowOf(quillon)), IDC_PASSWORD_CANCEL);
    Press(GetDlgItem(dialog, IDC_PASSWORD_CANCEL));
    ASSERT_TRUE(WaitForDialogToClose(dialog));
    ASSERT_TRUE(WaitUntilIdle(quillon));
    ExpectNoDialog();
    ExpectFolderHolds("lettre.qL2");
    EXPECT_TRUE(DeleteFileA(Path("lettre.qL2").c_str()));
}

// Catches a wrong About text, a box owned by the main window (which would
// block its buttons) and the focus not given back.
TEST_F(Dialogs, AboutBoxLeavesTheWindowUsableAndGivesTheFocusBack) {
    BringToFront(quillon);
    Press(Button(quillon, CMD_ABOUT));
    HWND box = WaitForMessageBox(quillon);
    ASSERT_NE(box, nullptr);
    const std::string text = MessageBoxText(box);
    EXPECT_EQ(text.substr(0, ABOUT_TEXT_START.size()), ABOUT_TEXT_START);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('@'), std::string::npos) << "no e-mail address: " << text;
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);

    // A job starts from inside the box's loop.
    Press(Button(quillon, CMD_ENCRYPT));
    HWND openDialog = WaitForFileDialog(quillon);
    ASSERT_NE(openDialog, nullptr);
    CancelDialog(openDialog);

    Press(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForDialogToClose(box));
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(FocusedWindowOf(quillon), quillon.mainWindow);
}

using Keyboard = QuillonTest;

// Catches underlined letters that do nothing, and Enter or Escape doing something.
TEST_F(Keyboard, AltLettersPressTheirButtonsAndEnterEscapeDoNothing) {
    BringToFront(quillon);
    ASSERT_EQ(GetForegroundWindow(), quillon.mainWindow);

    for (WORD letter : {WORD{'C'}, WORD{'D'}}) {
        SCOPED_TRACE(std::string("Alt+") + static_cast<char>(letter));
        PressKeys({VK_MENU, letter});
        HWND openDialog = WaitForFileDialog(quillon);
        ASSERT_NE(openDialog, nullptr) << "no open dialog";
        CancelDialog(openDialog);
        ASSERT_TRUE(WaitUntilIdle(quillon));
        BringToFront(quillon);
    }

    PressKeys({VK_MENU, 'P'});
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_TRUE(PasswordBoxTicked());

    PressKeys({VK_MENU, 'A'});
    HWND box = WaitForMessageBox(quillon);
    ASSERT_NE(box, nullptr) << "no About box";
    Press(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForDialogToClose(box));
    ASSERT_TRUE(WaitUntilIdle(quillon));

    BringToFront(quillon);
    PressKeys({VK_RETURN});
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(WaitUntilIdle(quillon));
    ExpectNoDialog();
    EXPECT_TRUE(PasswordBoxTicked());
}
