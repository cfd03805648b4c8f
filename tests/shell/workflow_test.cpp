// Whole jobs as a user runs them: encryption and decryption through the real
// dialogs, what the window shows while they run and in their pauses, the bar
// on a large text, and the password flag that the check box shows and that
// the containers and the dialogs also set.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <set>

#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

namespace {

// A destination that takes every write and keeps nothing (see CMakeLists.txt).
const std::string NULL_DEVICE = BesideQuillon("null.txt");

// 31 characters: more than the name label's 19.
const std::string LONG_NAME = "une lettre bien trop longue.txt";

// The jobs' pauses as quillon.exe waits them, in milliseconds. A wait seen
// from outside may look shorter by the time between two looks.
constexpr DWORD PAUSE_BEFORE_ENCRYPTION_MS = 3000;
constexpr DWORD PAUSE_BEFORE_DECRYPTION_MS = 2000;
constexpr DWORD PAUSE_AFTER_DECRYPTION_MS = 3000;
constexpr DWORD PAUSE_BEFORE_RESET_MS = 2500;
constexpr DWORD LOOK_SLACK_MS = 100;
// A pause that lasts longer than this over its length is a wrong pause, not
// a slow machine.
constexpr DWORD PAUSE_EXCESS_LIMIT_MS = 1500;

// The part of `whole` (a picture of `frame`, a rectangle of the screen) that
// lies in `part`, also of the screen.
std::vector<DWORD> Crop(const std::vector<DWORD>& whole, const RECT& frame, const RECT& part) {
    const int width = frame.right - frame.left;
    std::vector<DWORD> cropped;
    for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) {
            cropped.push_back(whole[static_cast<std::size_t>((y - frame.top) * width + (x - frame.left))]);
        }
    }
    return cropped;
}

// A source of `size` zero bytes that takes no room on the disk and no time to write.
void MakeSparseFile(const std::string& path, const std::string& start, LONGLONG size) {
    WriteFileBytes(path, start);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = size;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
}

}  // namespace

using Workflow = QuillonTest;
using WorkflowAsShipped = ShippedQuillonTest;

// Catches a bar left unpainted during the pauses, a title that does not fit
// (or one left from an earlier job), a display not reset after the job, and
// pauses other than 3 s before an encryption, 2 s before and 3 s after a
// decryption, and 2.5 s before the reset.
TEST_F(WorkflowAsShipped, JobsShowTheirFilesAndProgressThroughTheirPausesThenReset) {
    WriteFileBytes(Path(LONG_NAME), SAMPLE_TEXT);
    WriteFileBytes(Path("lettre.qL2"), MakeContainer(SAMPLE_TEXT));
    const std::vector<DWORD> percentAtRest = ScreenPixels(PercentLabel(quillon));
    struct Job {
        const char* what;
        int command;
        std::string source, destination;
        DWORD pauseBeforePass, pauseAfterPass;
    };
    const Job jobs[] = {
        {"encryption", CMD_ENCRYPT, LONG_NAME, "lettre2.qL2", PAUSE_BEFORE_ENCRYPTION_MS, PAUSE_BEFORE_RESET_MS},
        {"decryption", CMD_DECRYPT, "lettre.qL2", "lettre.txt", PAUSE_BEFORE_DECRYPTION_MS,
         PAUSE_AFTER_DECRYPTION_MS + PAUSE_BEFORE_RESET_MS},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.what);
        StartJob(job.command, Path(job.source), Path(job.destination));

        // During the pause before the pass the panel names both files.
        ASSERT_TRUE(WaitForText(SourcePathLabel(quillon), Path(job.source)));
        const DWORD filesShown = GetTickCount();
        ExpectTitleShownFitted(SourceNameLabel(quillon), Widen(job.source));
        ExpectTitleShownFitted(ResultNameLabel(quillon), Widen(job.destination));
        EXPECT_EQ(TextOf(ResultPathLabel(quillon)), Path(job.destination));
        EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST);

        // After the pass, during the last pause: "100%" and a bar drawn full,
        // on the screen too.
        ASSERT_TRUE(WaitForText(PercentLabel(quillon), PERCENT_DONE));
        const DWORD passDone = GetTickCount();
        Sleep(300);
        EXPECT_GT(FilledPartOfBar(quillon), 0.9);
        EXPECT_TRUE(ScreenPixels(PercentLabel(quillon)) != percentAtRest) << "the screen still shows \"  0%\"";

        ASSERT_TRUE(WaitForText(SourceNameLabel(quillon), UNKNOWN));
        const DWORD panelReset = GetTickCount();
        EXPECT_GE(passDone - filesShown, job.pauseBeforePass - LOOK_SLACK_MS);
        EXPECT_LT(passDone - filesShown, job.pauseBeforePass + PAUSE_EXCESS_LIMIT_MS);
        EXPECT_GE(panelReset - passDone, job.pauseAfterPass - LOOK_SLACK_MS);
        EXPECT_LT(panelReset - passDone, job.pauseAfterPass + PAUSE_EXCESS_LIMIT_MS);

        ASSERT_TRUE(WaitUntilIdle(quillon));
        EXPECT_EQ(TextOf(SourcePathLabel(quillon)), UNKNOWN);
        EXPECT_EQ(TextOf(ResultNameLabel(quillon)), UNKNOWN);
        EXPECT_EQ(TextOf(ResultPathLabel(quillon)), UNKNOWN);
        EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST);
        EXPECT_EQ(BarPosition(quillon), 0);
        EXPECT_LT(FilledPartOfBar(quillon), 0.05);
        EXPECT_TRUE(ScreenPixels(PercentLabel(quillon)) == percentAtRest) << "the screen does not show \"  0%\"";
    }
    EXPECT_EQ(ReadFileBytes(Path("lettre2.qL2")), MakeContainer(SAMPLE_TEXT));
    EXPECT_EQ(ReadFileBytes(Path("lettre.txt")), SAMPLE_TEXT);
    ExpectFolderHolds("lettre.qL2 lettre.txt lettre2.qL2 " + LONG_NAME);
}

// Catches a window whose controls are not painted again when a password
// dialog closes over them: the dialog's picture stays where it was for the
// pause that follows. The same files in the same state give the same picture:
// a decryption whose password is cancelled leaves the window showing its
// files, then an encryption of the same names pauses, after its dialog, in
// that very state.
TEST_F(WorkflowAsShipped, WindowIsRepaintedWhereAPasswordDialogClosed) {
    const std::string password = "clef";
    WriteFileBytes(Path("lettre.qL2"), MakeContainer(SAMPLE_TEXT, &password));
    HWND dialog = StartJobToPasswordDialog(CMD_DECRYPT, Path("lettre.qL2"), Path("lettre.txt"));
    ASSERT_NE(dialog, nullptr);
    AnswerPasswordDialog(dialog, IDC_PASSWORD_EDIT, "", IDC_PASSWORD_CANCEL);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    // The focus where the encryption's button will put it, with its mark.
    BringToFront(quillon);
    PressKeys({VK_SHIFT, VK_TAB});
    ASSERT_TRUE(WaitUntilIdle(quillon));
    Sleep(500);
    const RECT client = ClientRectOnScreen(quillon.mainWindow);
    const std::vector<DWORD> atRest = ScreenPixels(client);

    // The container left the password on: the encryption asks for one.
    dialog = StartJobToPasswordDialog(CMD_ENCRYPT, Path("lettre.qL2"), Path("lettre.txt"));
    ASSERT_NE(dialog, nullptr);
    RECT dialogRect;
    GetWindowRect(dialog, &dialogRect);
    RECT uncovered;
    ASSERT_TRUE(IntersectRect(&uncovered, &dialogRect, &client)) << "the dialog does not lie over the window";
    AnswerPasswordDialog(dialog, IDC_NEW_PASSWORD_EDIT, password, IDC_NEW_PASSWORD_OK);
    ASSERT_TRUE(WaitForText(SourcePathLabel(quillon), Path("lettre.qL2")));
    // Well inside the 3 s before the pass.
    Sleep(500);
    const std::vector<DWORD> inThePause = ScreenPixels(client);
    EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST) << "the pause was over before the picture";
    EXPECT_TRUE(Crop(inThePause, client, uncovered) == Crop(atRest, client, uncovered))
        << "where the dialog was, the screen does not show the window's controls";
    EXPECT_TRUE(inThePause == atRest) << "the window does not look as it did in the same state";
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(Path("lettre.txt")), MakeContainer(MakeContainer(SAMPLE_TEXT, &password), &password));
}

// Catches a bar that follows the engine's 32-bit running total, which stops
// growing on large texts (it stays at 8 % for 200 MB, at 32 % for 50 MB):
// the bar shows how much of the source has been read, in both passes, and
// moves all the way; a percentage that stays at "  0%" while the bar fills,
// or says another share than the bar's; and a pass that answers nothing it
// is sent. The decryption's source is smaller, as the same display serves
// both passes and each megabyte costs the test time.
TEST_F(Workflow, BarAndPercentageMoveTogetherThroughAPassOverALargeText) {
    constexpr LONGLONG MEGABYTE = 1024 * 1024;
    // A pass over 200 MB takes half a minute under Wine.
    constexpr DWORD LARGE_PASS_TIMEOUT_MS = 180000;
    MakeSparseFile(Path("gros.txt"), "", 200 * MEGABYTE);
    MakeSparseFile(Path("gros.qL2"), MakeContainer(""), 50 * MEGABYTE);
    const std::vector<DWORD> percentAtRest = ScreenPixels(PercentLabel(quillon));
    struct Pass {
        const char* what;
        int command;
        std::string source;
    };
    for (const Pass& pass : {Pass{"encryption", CMD_ENCRYPT, "gros.txt"}, Pass{"decryption", CMD_DECRYPT, "gros.qL2"}}) {
        SCOPED_TRACE(pass.what);
        // The save dialog does not ask whether to replace a device.
        StartJob(pass.command, Path(pass.source), NULL_DEVICE);
        ASSERT_TRUE(WaitForText(SourceNameLabel(quillon), pass.source));
        std::set<int> seenBetween;
        std::set<int> percentagesBetween;
        bool percentageDrawn = false;
        std::string mismatch;
        // Looks at the screen until the panel is reset at the job's end.
        const DWORD start = GetTickCount();
        while (TextOf(SourceNameLabel(quillon)) != UNKNOWN && GetTickCount() - start < LARGE_PASS_TIMEOUT_MS) {
            const double filled = FilledPartOfBar(quillon);
            if (filled >= 0.05 && filled <= 0.95) seenBetween.insert(static_cast<int>(filled * 100));
            // The position is read when the pass lets the window answer,
            // never while the bar and its percentage change: a percentage
            // read between two answers says one of the positions between
            // them, in four characters.
            DWORD_PTR position = 0;
            DWORD_PTR positionAfter = 0;
            const auto readPosition = [&](DWORD_PTR* read) {
                return SendMessageTimeoutA(ProgressBar(quillon), PBM_GETPOS, 0, 0, SMTO_NORMAL, STEP_TIMEOUT_MS,
                                           read) != 0;
            };
            if (!readPosition(&position)) continue;
            const std::string percentage = TextOf(PercentLabel(quillon));
            const bool drawn = ScreenPixels(PercentLabel(quillon)) != percentAtRest;
            // A bar that went back was reset by the job's end between the
            // two reads, with the percentage: that read is no pass's.
            if (readPosition(&positionAfter) && position > 0 && positionAfter < 100 && positionAfter >= position) {
                int shown = -1;
                char form[8] = "";
                if (std::sscanf(percentage.c_str(), "%d%%", &shown) == 1) std::snprintf(form, sizeof form, "%3d%%", shown);
                if (percentage != form || shown < static_cast<int>(position) || shown > static_cast<int>(positionAfter)) {
                    mismatch = "\"" + percentage + "\" over a bar at " + std::to_string(position) + " then " +
                               std::to_string(positionAfter);
                }
                percentagesBetween.insert(static_cast<int>(position));
                percentageDrawn = percentageDrawn || drawn;
            }
            Sleep(POLL_INTERVAL_MS);
        }
        WaitForJobEnd();
        EXPECT_GE(seenBetween.size(), 4u) << "positions seen between 5 % and 95 %: " << seenBetween.size();
        EXPECT_TRUE(!seenBetween.empty() && *seenBetween.rbegin() >= 50) << "the bar never passed half way";
        EXPECT_GE(percentagesBetween.size(), 4u) << "the window answered in its pass at so many positions";
        EXPECT_EQ(mismatch, "") << "the percentage says another share than the bar";
        EXPECT_TRUE(percentageDrawn) << "the screen showed \"  0%\" all through the pass";
    }
    ExpectFolderHolds("gros.qL2 gros.txt");
}

// Catches the check box and the one password flag parting ways: the box
// shows the flag whenever it changes (a container's mode, a cancelled
// new-password dialog), a click flips both, and a password comes back.
TEST_F(Workflow, CheckBoxShowsThePasswordFlagWhateverSetsIt) {
    const std::string password = "Secr\xE8te 29";
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    WriteFileBytes(Path("sans.qL2"), MakeContainer(SAMPLE_TEXT));

    // Ticked box, container without password: the container decides, and
    // the box says so; the next encryption asks for nothing.
    TogglePasswordBox();
    EXPECT_TRUE(PasswordBoxTicked());
    Decrypt(Path("sans.qL2"), Path("retour.txt"));
    EXPECT_EQ(ReadFileBytes(Path("retour.txt")), SAMPLE_TEXT);
    EXPECT_FALSE(PasswordBoxTicked()) << "after a container without password";
    Encrypt(Path("lettre.txt"), Path("a.qL2"));
    EXPECT_EQ(ReadFileBytes(Path("a.qL2")), MakeContainer(SAMPLE_TEXT));

    // A click ticks the box and sets the flag.
    TogglePasswordBox();
    EXPECT_TRUE(PasswordBoxTicked());
    Encrypt(Path("lettre.txt"), Path("b.qL2"), &password);
    EXPECT_EQ(ReadFileBytes(Path("b.qL2")), MakeContainer(SAMPLE_TEXT, &password));

    // Unticked box, container with a password: it asks for it all the
    // same, and the box then shows the password on.
    TogglePasswordBox();
    EXPECT_FALSE(PasswordBoxTicked());
    Decrypt(Path("b.qL2"), Path("retour.txt"), &password, true);
    EXPECT_EQ(ReadFileBytes(Path("retour.txt")), SAMPLE_TEXT);
    EXPECT_TRUE(PasswordBoxTicked()) << "after a container with a password";

    // "Annuler" in the new-password dialog: no password, and the box unticked.
    HWND dialog = StartJobToPasswordDialog(CMD_ENCRYPT, Path("lettre.txt"), Path("c.qL2"));
    ASSERT_NE(dialog, nullptr) << "the flag set by the container was lost";
    Press(GetDlgItem(dialog, IDC_NEW_PASSWORD_CANCEL));
    ASSERT_TRUE(WaitForDialogToClose(dialog));
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(Path("c.qL2")), MakeContainer(SAMPLE_TEXT));
    EXPECT_FALSE(PasswordBoxTicked()) << "after a cancelled new password";

    // The next click ticks it again, and the password is asked for.
    TogglePasswordBox();
    EXPECT_TRUE(PasswordBoxTicked());
    Encrypt(Path("lettre.txt"), Path("d.qL2"), &password);
    EXPECT_EQ(ReadFileBytes(Path("d.qL2")), MakeContainer(SAMPLE_TEXT, &password));
    ExpectFolderHolds("a.qL2 b.qL2 c.qL2 d.qL2 lettre.txt retour.txt sans.qL2");
}

// Catches a save dialog that adds another job's extension to a name typed
// without one: a decrypted text saved as lettre2.qL2, which a double-click
// then tries to decrypt. Each job's file gets its own type's extension. (Wine's
// dialog takes the extension of the type picked in its list, "*.txt", before
// the one the program proposes, so under Wine this holds either way; Windows
// takes the program's.)
TEST_F(Workflow, ANameTypedWithoutExtensionGetsTheExtensionOfWhatIsWritten) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    const struct {
        int command;
        const char* source;
        const char* typed;
        const char* written;
        std::string contents;
    } jobs[] = {
        {CMD_ENCRYPT, "lettre.txt", "chiffre", "chiffre.qL2", MakeContainer(SAMPLE_TEXT)},
        {CMD_DECRYPT, "chiffre.qL2", "lettre2", "lettre2.txt", SAMPLE_TEXT},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.written);
        StartJob(job.command, Path(job.source), Path(job.typed));
        WaitForJobEnd();
        EXPECT_EQ(ReadFileBytes(Path(job.written)), job.contents);
    }
    EXPECT_FALSE(FileExists(Path("lettre2.qL2"))) << "the text was written as a container";
}
