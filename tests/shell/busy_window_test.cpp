// The window through a job's pauses, as a user and the system meet it: it
// paints itself and answers what it is sent, takes no click or key (none is
// replayed once the job has ended), and closes after the job when asked to
// during it.
#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

#include <winioctl.h>

namespace {

// Long enough for the system to deliver what it was given and for a window
// to paint.
constexpr DWORD SETTLE_MS = 400;
// What a window that takes its messages answers within.
constexpr UINT ANSWER_TIMEOUT_MS = 1000;

// Whether quillon's window answers a message sent to it within the time-out.
bool AnswersASentMessage(const Quillon& quillon) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(quillon.mainWindow, WM_NULL, 0, 0, SMTO_NORMAL, ANSWER_TIMEOUT_MS, &result) != 0;
}

POINT CentreOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Handles this test program's own messages for a while, so that its windows paint.
void HandleOwnMessagesFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(POLL_INTERVAL_MS);
    }
}

}  // namespace

class BusyWindow : public ShippedQuillonTest {
protected:
    // Starts an encryption of a short text and returns in the pause before
    // its pass, which lasts 3 s from the moment the panel names the files.
    void StartEncryptionToItsPause() {
        WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
        StartJob(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"));
        ASSERT_TRUE(WaitForText(SourcePathLabel(quillon), Path("lettre.txt")));
    }

    // Still in that pause: the pass has not shown its end.
    void ExpectStillInThePause() const {
        EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST) << "the pause was over too soon for the test";
    }
};

// Catches a pause spent asleep: a window laid over quillon and taken away
// leaves its picture on quillon's, and a message sent with a time-out goes
// unanswered, in each of the four pauses of the two jobs.
TEST_F(BusyWindow, PaintsItselfAndAnswersThroughEveryPause) {
    ASSERT_NO_FATAL_FAILURE(StartEncryptionToItsPause());
    Sleep(SETTLE_MS);
    const RECT client = ClientRectOnScreen(quillon.mainWindow);
    const std::vector<DWORD> before = ScreenPixels(client);
    // Shown without taking the activation: with no window manager, Wine
    // waits 2 s for an active window to be withdrawn as it is destroyed.
    HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, "STATIC", "", WS_POPUP | SS_BLACKRECT,
                                 client.left, client.top, client.right - client.left, client.bottom - client.top,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(cover, nullptr);
    ShowWindow(cover, SW_SHOWNOACTIVATE);
    HandleOwnMessagesFor(SETTLE_MS);
    const bool covered = ScreenPixels(client) != before;
    DestroyWindow(cover);
    HandleOwnMessagesFor(SETTLE_MS);
    const std::vector<DWORD> after = ScreenPixels(client);
    ExpectStillInThePause();
    ASSERT_TRUE(covered) << "the window laid over quillon did not show";
    EXPECT_TRUE(after == before) << "quillon's window was not painted again where the other one lay";
    EXPECT_TRUE(AnswersASentMessage(quillon)) << "before the pass";
    ExpectStillInThePause();

    // "100%" stays through the pause before the reset.
    ASSERT_TRUE(WaitForText(PercentLabel(quillon), PERCENT_DONE));
    EXPECT_TRUE(AnswersASentMessage(quillon)) << "after the pass";
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT));

    // The decryption pauses before its pass, and twice after it: 3 s and
    // then the 2.5 s before the reset.
    StartJob(CMD_DECRYPT, Path("lettre.qL2"), Path("retour.txt"));
    ASSERT_TRUE(WaitForText(SourcePathLabel(quillon), Path("lettre.qL2")));
    EXPECT_TRUE(AnswersASentMessage(quillon)) << "before the decryption's pass";
    EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST);
    ASSERT_TRUE(WaitForText(PercentLabel(quillon), PERCENT_DONE));
    const DWORD passDone = GetTickCount();
    EXPECT_TRUE(AnswersASentMessage(quillon)) << "in the pause after the decryption";
    const DWORD sincePass = GetTickCount() - passDone;
    if (sincePass < 3500) Sleep(3500 - sincePass);
    EXPECT_TRUE(AnswersASentMessage(quillon)) << "in the pause before the reset";
    EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_DONE) << "the reset came before the last look";
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(Path("retour.txt")), SAMPLE_TEXT);
}

// Catches a click or a key given during a job that the window acts on once
// the job is over (a file dialog opening seconds after it), and one acted
// on at once: also a click that another program sends, which the window
// gets while it answers what it is sent, and which would start a job within
// the job.
TEST_F(BusyWindow, TakesNoClickOrKeyGivenDuringAJob) {
    ASSERT_NO_FATAL_FAILURE(StartEncryptionToItsPause());
    BringToFront(quillon);
    ClickOnTheScreen(CentreOf(Button(quillon, CMD_ENCRYPT)));
    PressKeys({VK_MENU, 'D'});
    ClickOnTheScreen(CentreOf(Button(quillon, CMD_PASSWORD)));
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutA(Button(quillon, CMD_DECRYPT), BM_CLICK, 0, 0, SMTO_NORMAL, ANSWER_TIMEOUT_MS,
                                  &result),
              0)
        << "a click sent during the pause was not answered at once";
    Sleep(SETTLE_MS);
    ExpectStillInThePause();
    EXPECT_EQ(WaitForDialog(quillon, "", nullptr, 0), nullptr) << "a dialog opened during the job";
    WaitForJobEnd();
    ExpectNoDialog();
    EXPECT_FALSE(PasswordBoxTicked()) << "a click on the check box during the job ticked it";
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT));

    // The same click once the job is over is taken.
    ClickOnTheScreen(CentreOf(Button(quillon, CMD_ENCRYPT)));
    HWND openDialog = WaitForFileDialog(quillon);
    ASSERT_NE(openDialog, nullptr) << "a click after the job opened nothing";
    CancelDialog(openDialog);
}

// Catches a close asked for during a job that is lost, and one that ends the
// program before its job: Alt+F4 and the close box close the window once the
// job has ended, with its output whole. The close box is given as the
// message its click brings: under Xvfb, with no window manager, the mouse
// does not reach the title bar.
TEST_F(BusyWindow, ClosesAfterTheJobWhenAskedToDuringIt) {
    struct Way {
        const char* what;
        void (*ask)(HWND mainWindow);
    };
    const Way ways[] = {
        {"Alt+F4", [](HWND) { PressKeys({VK_MENU, VK_F4}); }},
        {"the close box",
         [](HWND mainWindow) {
             RECT frame;
             GetWindowRect(mainWindow, &frame);
             PostMessageA(mainWindow, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(frame.right - 10, frame.top + 10));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        if (quillon.process.hProcess == nullptr) {
            ASSERT_TRUE(StartQuillon(&quillon, Program()));
        }
        DeleteFileA(Path("lettre.qL2").c_str());
        ASSERT_NO_FATAL_FAILURE(StartEncryptionToItsPause());
        BringToFront(quillon);
        way.ask(quillon.mainWindow);
        Sleep(SETTLE_MS);
        ExpectStillInThePause();
        EXPECT_TRUE(IsWindow(quillon.mainWindow)) << "closed in the middle of the job";
        EXPECT_EQ(WaitForExit(&quillon, STEP_TIMEOUT_MS), 0) << "not closed after the job";
        EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT));
    }
}

namespace {

// A file of `size` bytes that starts with `start`, the rest zeros, made at
// once and taking no room: a sparse file, whose zeros the system need not
// write (on Linux every file is, so the call that asks for it may fail).
bool MakeLargeFile(const std::string& path, const std::string& start, LONGLONG size) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &written, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    const bool made = WriteFile(file, start.data(), static_cast<DWORD>(start.size()), &written, nullptr) &&
                      SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return made;
}

}  // namespace

// Catches a count before the pass that handles no message: on a large
// source (here 16 GiB of zeros, which take seconds to read even where the
// system makes them without reading a disk) the window would answer
// nothing for that long, Windows would call it « Ne répond pas », and
// another window moved over it would leave its picture. A probe that asks
// the window to answer every 50 ms is answered within a second all through
// the count (a container is counted whole before its password is asked
// for); a close asked for meanwhile waits for the job's end.
TEST_F(BusyWindow, AnswersThroughTheCountOfALargeSource) {
    const std::string source = Path("grand.qL2");
    const std::string password = "clef";
    ASSERT_TRUE(MakeLargeFile(source, MakeContainer("", &password), LONGLONG{16} << 30));
    Press(Button(quillon, CMD_DECRYPT));
    HWND openDialog = WaitForFileDialog(quillon);
    ASSERT_NE(openDialog, nullptr);
    ChooseFileInDialog(quillon, openDialog, source);
    HWND saveDialog = WaitForFileDialog(quillon, openDialog);
    ASSERT_NE(saveDialog, nullptr);
    ChooseFileInDialog(quillon, saveDialog, Path("grand.txt"));

    DWORD longestWait = 0;
    int answers = 0;
    bool closeAsked = false;
    HWND box = nullptr;
    const DWORD start = GetTickCount();
    while ((box = WaitForDialog(quillon, "", nullptr, 0)) == nullptr && GetTickCount() - start < 120000) {
        const DWORD asked = GetTickCount();
        AnswersASentMessage(quillon);
        const DWORD waited = GetTickCount() - asked;
        if (waited > longestWait) longestWait = waited;
        ++answers;
        // Halfway through the probes of the first seconds: the close box.
        if (!closeAsked && answers == 20) {
            RECT frame;
            GetWindowRect(quillon.mainWindow, &frame);
            PostMessageA(quillon.mainWindow, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(frame.right - 10, frame.top + 10));
            closeAsked = true;
        }
        Sleep(50);
    }
    ASSERT_NE(box, nullptr) << "the job did not end";
    EXPECT_GE(GetTickCount() - start, 1000u) << "the count was too short to show anything";
    EXPECT_LT(longestWait, ANSWER_TIMEOUT_MS) << "unanswered for that long in " << answers << " probes";
    EXPECT_EQ(GetDlgItem(box, IDC_PASSWORD_EDIT) != nullptr, true) << Describe(box);
    EXPECT_TRUE(IsWindow(quillon.mainWindow)) << "closed in the middle of the job";
    Press(GetDlgItem(box, IDC_PASSWORD_CANCEL));
    EXPECT_EQ(WaitForExit(&quillon, STEP_TIMEOUT_MS), 0) << "not closed after the job";
    EXPECT_FALSE(FileExists(Path("grand.txt")));
    DeleteFileA(source.c_str());
}

namespace {

// A popup menu of quillon's shown on the screen (the system menu), if any.
HWND ShownMenuOf(const Quillon& quillon) {
    for (HWND menu = FindWindowExA(nullptr, nullptr, "#32768", nullptr); menu != nullptr;
         menu = FindWindowExA(nullptr, menu, "#32768", nullptr)) {
        DWORD processId = 0;
        GetWindowThreadProcessId(menu, &processId);
        if (processId == quillon.processId && IsWindowVisible(menu)) return menu;
    }
    return nullptr;
}

}  // namespace

// Catches a busy window that cannot be minimized or reach its system menu,
// unlike any window: during a pause, the taskbar's minimize (the command a
// click on its button sends) minimizes it and its restore brings it back,
// and Alt+Space opens the system menu (« Déplacement », « Réduction »),
// which Escape closes (a second one leaves the menu's keyboard mode, as on
// any window); neither reaches a control, and the job goes on whole.
TEST_F(BusyWindow, CanBeMinimizedAndReachItsSystemMenuDuringAJob) {
    ASSERT_NO_FATAL_FAILURE(StartEncryptionToItsPause());
    DWORD_PTR result = 0;
    SendMessageTimeoutA(quillon.mainWindow, WM_SYSCOMMAND, SC_MINIMIZE, 0, SMTO_NORMAL, ANSWER_TIMEOUT_MS, &result);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(quillon.mainWindow) != FALSE; }, ANSWER_TIMEOUT_MS))
        << "not minimized during the pause";
    ExpectStillInThePause();
    SendMessageTimeoutA(quillon.mainWindow, WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_NORMAL, ANSWER_TIMEOUT_MS, &result);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(quillon.mainWindow) == FALSE; }, ANSWER_TIMEOUT_MS))
        << "not restored during the pause";

    BringToFront(quillon);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == quillon.mainWindow; }, STEP_TIMEOUT_MS));
    Sleep(SETTLE_MS);
    ExpectStillInThePause();
    PressKeys({VK_MENU, VK_SPACE});
    ASSERT_TRUE(WaitFor([&] { return ShownMenuOf(quillon) != nullptr; }, 5000))
        << "Alt+Space opened no system menu during the pause";
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return ShownMenuOf(quillon) == nullptr; }, ANSWER_TIMEOUT_MS)) << "the menu stays";
    PressKeys({VK_ESCAPE});
    WaitForJobEnd();
    ExpectNoDialog();
    EXPECT_FALSE(PasswordBoxTicked());
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT));
}
