// The window's boxes, questions and dialogs belong to it, as on any Windows
// program: each is owned by the main window, which takes no click while one
// is open; and the program ends when its window is closed, whatever is open.
#include "commands.h"
#include "fixtures.h"

#include <tlhelp32.h>
#include "resource_ids.h"

namespace {

const std::string PASSWORD = "clef";
// A second, and the 2 s that Wine, with no window manager, waits for an
// active window to be withdrawn as it is destroyed.
constexpr DWORD CLOSING_MS = 3500;

// Whether a process of this id is in the system's list of processes.
bool ProcessListed(DWORD processId) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return true;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        found = entry.th32ProcessID == processId;
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace

class OwnedBoxes : public QuillonTest {
protected:
    // How the user goes on from each kind of box.
    enum class Answer { Ok, ChooseSource, ChooseDestination, GivePassword };
    // What each kind of box needs to be shown: it leaves the box open and
    // returns it, with its name for the failure messages.
    struct Opening {
        const char* what;
        HWND (OwnedBoxes::*open)();
        Answer answer;
    };

    HWND OpenAboutBox() {
        Press(Button(quillon, CMD_ABOUT));
        return WaitForMessageBox(quillon);
    }
    HWND OpenWrongPasswordBox() {
        HWND dialog = OpenPasswordDialog();
        if (dialog == nullptr) return nullptr;
        AnswerPasswordDialog(dialog, IDC_PASSWORD_EDIT, "faux", IDC_PASSWORD_OK);
        return WaitForMessageBox(quillon);
    }
    HWND OpenNoContainerBox() {
        WriteFileBytes(Path("notes.qL2"), "pas un conteneur\r\n");
        StartJob(CMD_DECRYPT, Path("notes.qL2"), Path("notes.txt"));
        return WaitForMessageBox(quillon);
    }
    HWND OpenOpenDialog() {
        WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
        Press(Button(quillon, CMD_ENCRYPT));
        return WaitForFileDialog(quillon);
    }
    HWND OpenSaveDialog() {
        HWND openDialog = OpenOpenDialog();
        if (openDialog == nullptr) return nullptr;
        ChooseFileInDialog(quillon, openDialog, Path("lettre.txt"));
        return WaitForFileDialog(quillon, openDialog);
    }
    HWND OpenPasswordDialog() {
        WriteFileBytes(Path("lettre.qL2"), MakeContainer(SAMPLE_TEXT, &PASSWORD));
        return StartJobToPasswordDialog(CMD_DECRYPT, Path("lettre.qL2"), Path("retour.txt"));
    }

    static constexpr Opening OPENINGS[] = {
        {"the About box", &OwnedBoxes::OpenAboutBox, Answer::Ok},
        {"Erreur 001", &OwnedBoxes::OpenWrongPasswordBox, Answer::Ok},
        {"Erreur 002", &OwnedBoxes::OpenNoContainerBox, Answer::Ok},
        {"the open dialog", &OwnedBoxes::OpenOpenDialog, Answer::ChooseSource},
        {"the save dialog", &OwnedBoxes::OpenSaveDialog, Answer::ChooseDestination},
        {"the password dialog", &OwnedBoxes::OpenPasswordDialog, Answer::GivePassword},
    };

    // Closes `box` by its way out: Annuler, or OK for a box that has no other.
    void CloseBox(HWND box) {
        HWND button = GetDlgItem(box, IDC_PASSWORD_CANCEL);
        if (button == nullptr) button = GetDlgItem(box, IDCANCEL);
        if (button == nullptr || !IsWindowVisible(button)) button = GetDlgItem(box, IDOK);
        Press(button);
        ASSERT_TRUE(WaitForDialogToClose(box));
    }

    // Goes on as a user who wants the job done: a file chosen, the password given.
    void GoOn(HWND box, Answer answer) {
        switch (answer) {
            case Answer::Ok:
                Press(GetDlgItem(box, IDOK));
                break;
            case Answer::ChooseSource:
                ChooseFileInDialog(quillon, box, Path("lettre.txt"));
                break;
            case Answer::ChooseDestination:
                ChooseFileInDialog(quillon, box, Path("lettre.qL2"));
                break;
            case Answer::GivePassword:
                AnswerPasswordDialog(box, IDC_PASSWORD_EDIT, PASSWORD, IDC_PASSWORD_OK);
                break;
        }
        ASSERT_TRUE(WaitForDialogToClose(box));
    }
};

constexpr OwnedBoxes::Opening OwnedBoxes::OPENINGS[];

// Catches a box made with no owner: the window would take clicks while it
// is open, hide it behind itself, and start a second job inside it (two
// Erreur boxes at once). Each box is owned by the main window, which is
// disabled while it is open, and a click another program sends to a button
// meanwhile, or a file dropped on the window, starts nothing.
TEST_F(OwnedBoxes, EveryBoxAndDialogIsOwnedByTheMainWindow) {
    for (const Opening& opening : OPENINGS) {
        SCOPED_TRACE(opening.what);
        HWND box = (this->*opening.open)();
        ASSERT_NE(box, nullptr) << "not shown";
        EXPECT_EQ(GetWindow(box, GW_OWNER), quillon.mainWindow) << Describe(box);
        EXPECT_FALSE(IsWindowEnabled(quillon.mainWindow)) << "the window takes clicks while the box is open";

        Press(Button(quillon, CMD_DECRYPT));
        DropFile(quillon, Widen(Path("lettre.txt")));
        Sleep(500);
        EXPECT_EQ(WaitForDialog(quillon, "", box, 0), nullptr) << "a job started inside the box";

        ASSERT_NO_FATAL_FAILURE(CloseBox(box));
        ASSERT_TRUE(WaitUntilIdle(quillon));
        ExpectNoDialog();
        EXPECT_TRUE(IsWindowEnabled(quillon.mainWindow));
    }
}

// Catches a program that keeps running with no window once its window is
// closed while a box is open (the box's loop hands the job a WM_QUIT that a
// filtered look at the queue then takes), which the installer then cannot
// replace. Closed while a box is open (by another program's WM_CLOSE, or
// the session's end: its own close box and system menu do nothing while the
// window is disabled, as on any window), the process leaves the system's
// list with exit code 0 within a second of the box's end, at once where the
// box goes with its window (the About box). A job whose dialog was open asks for
// nothing more (a file chosen writes nothing); one past its last dialog
// ends first, its output whole.
TEST_F(OwnedBoxes, TheProgramEndsWhenItsWindowIsClosedWhateverBoxIsOpen) {
    for (const Opening& opening : OPENINGS) {
        SCOPED_TRACE(opening.what);
        if (quillon.process.hProcess == nullptr) {
            ASSERT_TRUE(StartQuillon(&quillon, Program()));
        }
        for (const char* name : {"lettre.txt", "lettre.qL2", "retour.txt", "notes.qL2", "notes.txt"}) {
            DeleteFileA(Path(name).c_str());
        }
        HWND box = (this->*opening.open)();
        ASSERT_NE(box, nullptr) << "not shown";
        const DWORD processId = quillon.processId;
        PostMessageA(quillon.mainWindow, WM_CLOSE, 0, 0);
        Sleep(300);
        if (IsWindow(box)) {
            ASSERT_NO_FATAL_FAILURE(GoOn(box, opening.answer));
        }
        EXPECT_TRUE(WaitFor([&] { return !ProcessListed(processId); }, CLOSING_MS))
            << "quillon.exe still runs after its window was closed";
        EXPECT_EQ(WaitForExit(&quillon, 0), 0);
        if (opening.answer == Answer::ChooseSource || opening.answer == Answer::ChooseDestination) {
            EXPECT_FALSE(FileExists(Path("lettre.qL2"))) << "the job went on after the close";
        }
        if (opening.answer == Answer::GivePassword) {
            EXPECT_EQ(ReadFileBytes(Path("retour.txt")), SAMPLE_TEXT);
        }
    }
}
