// The dialogs' own behaviour (cancelling, focus, typing at once, Escape,
// masking, the length limit), the About box, the keyboard letters of the main window and the
// boxes that leave the main window usable.
#include <algorithm>
#include <map>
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

RECT ScreenRect(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

// A password dialog as a user meets it: its caption and close box, centred
// on the screen; the prompt over a masked edit box that stops taking keys
// when full; under it "Valider", the default button, left of "Annuler"; and
// Tab going from the edit box to "Annuler", then "Valider".
void ExpectPasswordDialogAsShown(HWND dialog, const std::string& prompt, int editId, int cancelId, int okId) {
    EXPECT_EQ(TextOf(dialog), "Acc\xE8s Fichier");
    const DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX), 0u);
    const RECT frame = ScreenRect(dialog);
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 2) << "not centred";
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 2) << "not centred";

    HWND promptLabel = FindChild(dialog, "Static", prompt);
    HWND edit = GetDlgItem(dialog, editId);
    HWND cancel = FindChild(dialog, "Button", "Annuler");
    HWND ok = FindChild(dialog, "Button", "Valider");
    ASSERT_TRUE(promptLabel != nullptr && edit != nullptr && cancel != nullptr && ok != nullptr);
    EXPECT_EQ(GetDlgCtrlID(cancel), cancelId);
    EXPECT_EQ(GetDlgCtrlID(ok), okId);
    const DWORD editStyle = static_cast<DWORD>(GetWindowLongA(edit, GWL_STYLE));
    EXPECT_NE(editStyle & ES_PASSWORD, 0u) << "the password shows in clear";
    EXPECT_EQ(editStyle & ES_AUTOHSCROLL, 0u) << "the box takes keys past its end";
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(ok, GWL_STYLE)) & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_LT(ScreenRect(promptLabel).top, ScreenRect(edit).top);
    EXPECT_LT(ScreenRect(edit).bottom, ScreenRect(ok).top);
    EXPECT_EQ(ScreenRect(ok).top, ScreenRect(cancel).top);
    EXPECT_LT(ScreenRect(ok).right, ScreenRect(cancel).left) << "\"Valider\" is not left of \"Annuler\"";
    EXPECT_EQ(GetNextDlgTabItem(dialog, edit, FALSE), cancel);
    EXPECT_EQ(GetNextDlgTabItem(dialog, cancel, FALSE), ok);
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

// Catches the focus elsewhere than in the edit box at opening, a dialog laid
// out otherwise, one that Escape closes, and an entry not cut at 29
// characters.
TEST_F(Dialogs, NewPasswordDialogStartsInTheEditBoxIgnoresEscapeAndKeeps29Characters) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    TogglePasswordBox();
    HWND dialog = StartJobToPasswordDialog(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(WaitForDialog(quillon, "Acc\xE8s Fichier") == dialog);
    EXPECT_EQ(GetDlgCtrlID(FocusedWindowOf(quillon)), IDC_NEW_PASSWORD_EDIT);
    ExpectPasswordDialogAsShown(dialog, "Nouveau Password?", IDC_NEW_PASSWORD_EDIT, IDC_NEW_PASSWORD_CANCEL,
                                IDC_NEW_PASSWORD_OK);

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

// Catches keys typed the moment a password dialog shows going anywhere but
// into its edit box, and Enter pressing anything but "Valider": typed into a
// button, the password would be lost, and Enter would give a container with
// an empty password, or none. The container holds that password and no
// other, and it opens with it.
TEST_F(Dialogs, APasswordTypedAtOnceAndEnterIsThePasswordOfTheContainer) {
    const std::string password = "Clef42secrete";
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    TogglePasswordBox();
    struct Job {
        int command;
        const char* source;
        const char* destination;
    };
    for (const Job& job : {Job{CMD_ENCRYPT, "lettre.txt", "lettre.qL2"}, Job{CMD_DECRYPT, "lettre.qL2", "retour.txt"}}) {
        SCOPED_TRACE(job.command == CMD_ENCRYPT ? "new-password dialog" : "password dialog");
        HWND dialog = StartJobToPasswordDialog(job.command, Path(job.source), Path(job.destination));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(TypeOnTheKeyboard(password, true));
        ASSERT_TRUE(WaitForDialogToClose(dialog)) << "Enter did not close the dialog";
        WaitForJobEnd();
    }
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT, &password));
    EXPECT_EQ(ReadFileBytes(Path("retour.txt")), SAMPLE_TEXT);
    ExpectFolderHolds("lettre.qL2 lettre.txt retour.txt");
}

// Catches a cancelled check that shows a message, writes the output or keeps
// the container open, and a dialog laid out otherwise.
TEST_F(Dialogs, CancellingThePasswordCheckEndsTheJobSilently) {
    const std::string password = "clef";
    WriteFileBytes(Path("lettre.qL2"), MakeContainer(SAMPLE_TEXT, &password));
    HWND dialog = StartJobToPasswordDialog(CMD_DECRYPT, Path("lettre.qL2"), Path("lettre.txt"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetDlgCtrlID(FocusedWindowOf(quillon)), IDC_PASSWORD_EDIT);
    ExpectPasswordDialogAsShown(dialog, "Password?", IDC_PASSWORD_EDIT, IDC_PASSWORD_CANCEL, IDC_PASSWORD_OK);
    Press(GetDlgItem(dialog, IDC_PASSWORD_CANCEL));
    ASSERT_TRUE(WaitForDialogToClose(dialog));
    ASSERT_TRUE(WaitUntilIdle(quillon));
    ExpectNoDialog();
    ExpectFolderHolds("lettre.qL2");
    EXPECT_TRUE(DeleteFileA(Path("lettre.qL2").c_str()));
}

// Catches a wrong About text and a box that does not come back to the window
// (the focus on no control after it: the focus test below).
TEST_F(Dialogs, AboutBoxSaysWhatTheProgramIs) {
    BringToFront(quillon);
    Press(Button(quillon, CMD_ABOUT));
    HWND box = WaitForMessageBox(quillon);
    ASSERT_NE(box, nullptr);
    const std::string text = MessageBoxText(box);
    EXPECT_EQ(text.substr(0, ABOUT_TEXT_START.size()), ABOUT_TEXT_START);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('@'), std::string::npos) << "no e-mail address: " << text;
    Press(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForDialogToClose(box));
    ASSERT_TRUE(WaitUntilIdle(quillon));
}

using Keyboard = QuillonTest;

// Catches underlined letters that do nothing, and Escape doing something
// (Enter presses the focused control, as the column's test shows).
TEST_F(Keyboard, AltLettersPressTheirButtonsAndEscapeDoesNothing) {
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

    // Keys are input, which a sent message overtakes: wait for the mark.
    PressKeys({VK_MENU, 'P'});
    EXPECT_TRUE(WaitFor([&] { return PasswordBoxTicked(); }, STEP_TIMEOUT_MS)) << "Alt+P did not tick the box";

    PressKeys({VK_MENU, 'A'});
    HWND box = WaitForMessageBox(quillon);
    ASSERT_NE(box, nullptr) << "no About box";
    Press(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForDialogToClose(box));
    ASSERT_TRUE(WaitUntilIdle(quillon));

    // A sent message is answered before keys not yet read, and keys are read
    // in order: Alt+P behind Escape changes the box only once Escape has
    // been handled, and only in the main window.
    for (WORD key : {WORD{VK_ESCAPE}}) {
        BringToFront(quillon);
        const bool ticked = PasswordBoxTicked();
        PressKeys({key});
        PressKeys({VK_MENU, 'P'});
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(quillon.mainWindow) || PasswordBoxTicked() != ticked; },
                            STEP_TIMEOUT_MS))
            << "the key took the keyboard from the window";
        ASSERT_TRUE(IsWindow(quillon.mainWindow)) << "the key closed the window";
        ExpectNoDialog();
    }
}

// Catches a window that opens with the focus on no control, as no dialog
// does: Space at once presses "&Crypter", the first button.
TEST_F(Keyboard, SpaceFromTheStartOpensTheOpenDialog) {
    BringToFront(quillon);
    ASSERT_EQ(GetForegroundWindow(), quillon.mainWindow);
    ASSERT_TRUE(WaitFor([&] { return FocusedWindowOf(quillon) == Button(quillon, CMD_ENCRYPT); }, STEP_TIMEOUT_MS))
        << "the focus is on " << Describe(FocusedWindowOf(quillon));
    PressKeys({VK_SPACE});
    HWND openDialog = WaitForFileDialog(quillon);
    ASSERT_NE(openDialog, nullptr) << "Space did not press \"&Crypter\"";
    CancelDialog(openDialog);
    ASSERT_TRUE(WaitUntilIdle(quillon));
}

// Catches a control Tab skips, an order other than the column's from top to
// bottom, no way back with Shift+Tab, a focused control drawn without its
// focus mark (or keeping it once left), and Enter or Space that press
// nothing or another control.
TEST_F(Keyboard, TabAndShiftTabWalkTheColumnAndEnterOrSpacePressTheFocusedControl) {
    BringToFront(quillon);
    ASSERT_EQ(GetForegroundWindow(), quillon.mainWindow);
    auto focusReaches = [&](int command) {
        return WaitFor([&] { return FocusedWindowOf(quillon) == Button(quillon, command); }, STEP_TIMEOUT_MS);
    };
    auto pictureOf = [&](int command) { return SettledPixels([&] { return ScreenPixels(Button(quillon, command)); }); };
    // The first button has the focus from the start; the others are drawn without its mark.
    ASSERT_TRUE(focusReaches(CMD_ENCRYPT));
    std::map<int, std::vector<DWORD>> unfocused;
    for (int command : {CMD_DECRYPT, CMD_PASSWORD, CMD_ABOUT}) unfocused[command] = pictureOf(command);
    const std::vector<DWORD> focusedFirst = pictureOf(CMD_ENCRYPT);

    const int walk[] = {CMD_DECRYPT, CMD_PASSWORD, CMD_ABOUT, CMD_ENCRYPT};
    int previous = CMD_ENCRYPT;
    for (int command : walk) {
        SCOPED_TRACE("Tab to " + Describe(Button(quillon, command)));
        PressKeys({VK_TAB});
        ASSERT_TRUE(focusReaches(command)) << "the focus is on " << Describe(FocusedWindowOf(quillon));
        HWND control = Button(quillon, command);
        EXPECT_TRUE(WaitFor([&] { return ScreenPixels(control) != unfocused[command]; }, 5000))
            << "no focus mark on " << Describe(control);
        HWND left = Button(quillon, previous);
        if (previous == CMD_ENCRYPT) {
            EXPECT_TRUE(WaitFor([&] { return ScreenPixels(left) != focusedFirst; }, 5000))
                << "the focus mark stays on " << Describe(left);
            unfocused[CMD_ENCRYPT] = pictureOf(CMD_ENCRYPT);
        } else {
            EXPECT_TRUE(WaitFor([&] { return ScreenPixels(left) == unfocused[previous]; }, 5000))
                << "the focus mark stays on " << Describe(left);
        }
        previous = command;
    }
    PressKeys({VK_SHIFT, VK_TAB});
    ASSERT_TRUE(focusReaches(CMD_ABOUT)) << "Shift+Tab does not go back";

    PressKeys({VK_RETURN});
    HWND box = WaitForMessageBox(quillon);
    ASSERT_NE(box, nullptr) << "Enter did not press \"&A Propos...\"";
    Press(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForDialogToClose(box));
    ASSERT_TRUE(WaitUntilIdle(quillon));

    // The box gave the focus back to "&A Propos...".
    BringToFront(quillon);
    ASSERT_TRUE(focusReaches(CMD_ABOUT)) << "the focus is on " << Describe(FocusedWindowOf(quillon));
    for (int i = 0; i < 3; ++i) PressKeys({VK_TAB});
    ASSERT_TRUE(focusReaches(CMD_PASSWORD));
    PressKeys({VK_SPACE});
    EXPECT_TRUE(WaitFor([&] { return PasswordBoxTicked(); }, STEP_TIMEOUT_MS)) << "Space did not tick the box";
    PressKeys({VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return !PasswordBoxTicked(); }, STEP_TIMEOUT_MS)) << "Enter did not untick the box";
    ASSERT_TRUE(WaitUntilIdle(quillon));
    ExpectNoDialog();
}

// Catches a window that forgets where its focus was, as no dialog does: after
// a job started from the keyboard (its dialog closed), after the About box,
// and after the user went to another program and back, the control that had
// the focus has it again, drawn with its focus mark, so that Space presses it.
TEST_F(Keyboard, TheFocusComesBackToTheControlThatHadIt) {
    BringToFront(quillon);
    auto focusReaches = [&](int command) {
        return WaitFor([&] { return FocusedWindowOf(quillon) == Button(quillon, command); }, STEP_TIMEOUT_MS);
    };
    ASSERT_TRUE(focusReaches(CMD_ENCRYPT));
    std::map<int, std::vector<DWORD>> unfocused;
    for (int command : {CMD_DECRYPT, CMD_ABOUT}) {
        unfocused[command] = SettledPixels([&] { return ScreenPixels(Button(quillon, command)); });
    }

    // Each way of leaving the window, and the control that has the focus then:
    // a button pressed by its letter takes the focus, as in any dialog.
    struct Leaving {
        const char* what;
        void (*leaveAndComeBack)(const Quillon& program);
        int focused;
    };
    const Leaving leavings[] = {
        {"a job's open dialog, cancelled",
         [](const Quillon& program) {
             PressKeys({VK_SPACE});
             HWND openDialog = WaitForFileDialog(program);
             ASSERT_NE(openDialog, nullptr) << "Space did not press the focused button";
             CancelDialog(openDialog);
         },
         CMD_DECRYPT},
        {"the About box, by Alt+A",
         [](const Quillon& program) {
             PressKeys({VK_MENU, 'A'});
             HWND box = WaitForMessageBox(program);
             ASSERT_NE(box, nullptr);
             Press(GetDlgItem(box, IDOK));
             ASSERT_TRUE(WaitForDialogToClose(box));
         },
         CMD_ABOUT},
        {"another program's window",
         [](const Quillon& program) {
             HWND other = CreateWindowExA(0, "STATIC", "autre programme", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                          100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
             ASSERT_NE(other, nullptr);
             SetForegroundWindow(other);
             EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, STEP_TIMEOUT_MS));
             BringToFront(program);
             DestroyWindow(other);
         },
         CMD_ABOUT},
    };
    PressKeys({VK_TAB});
    ASSERT_TRUE(focusReaches(CMD_DECRYPT));
    for (const Leaving& leaving : leavings) {
        SCOPED_TRACE(leaving.what);
        ASSERT_NO_FATAL_FAILURE(leaving.leaveAndComeBack(quillon));
        ASSERT_TRUE(WaitUntilIdle(quillon));
        BringToFront(quillon);
        EXPECT_TRUE(focusReaches(leaving.focused)) << "the focus is on " << Describe(FocusedWindowOf(quillon));
        HWND control = Button(quillon, leaving.focused);
        EXPECT_TRUE(WaitFor([&] { return ScreenPixels(control) != unfocused[leaving.focused]; }, 5000))
            << "no focus mark on " << Describe(control);
    }
}
