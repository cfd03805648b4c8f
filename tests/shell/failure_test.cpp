// Jobs that cannot complete: each shows its message after cleaning up, leaves
// an existing output as it was and no temporary file behind, and holds no
// file open afterwards, and quillon-cli says the same on the same files; and
// the inputs that must work although they look odd.
#include <algorithm>
#include <functional>

#include "cli_runner.h"
#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

namespace {

const std::string PASSWORD = "clef";
const std::string OLD_CONTENTS = "ancien contenu\r\n";

const std::string WRONG_PASSWORD_TEXT = "Erreur 001: Le Password saisit est incorrect !          ";
const std::string NOT_A_CONTAINER_TEXT = "Erreur 002: Ce fichier n'est pas un fichier Quillon valide !";
const std::string CANNOT_WRITE_TEXT = "Erreur 003: Impossible d'\xE9" "crire le fichier g\xE9n\xE9r\xE9 !";
const std::string CANNOT_READ_TEXT = "Erreur 004: Impossible de lire le fichier source !";
const std::string SOURCE_CHANGED_REASON = "\n\n(le fichier source a chang\xE9 pendant le travail)";
const std::string HELD_REASON = "\n\n(le fichier est utilis\xE9 par un autre programme)";

// A file that opens, then fails at its first read, a device whose every
// write fails for want of space, and a block device that opens as a file on
// a disk but whose identity and times the system cannot give (see
// CMakeLists.txt).
const std::string UNREADABLE_FILE = BesideQuillon("unreadable.txt");
const std::string FULL_DEVICE = BesideQuillon("full.txt");
const std::string UNWATCHABLE_FILE = BesideQuillon("unwatchable.txt");
// Long enough for the pass to write blocks before its end.
const std::string LONG_TEXT = [] {
    std::string text;
    for (int line = 0; line < 6000; ++line) text += "Ceci ne tient pas sur le disque.\r\n";
    return text;
}();
// Long enough for the pass to be caught in its middle (20 MB).
const std::string BIG_TEXT = [] {
    std::string text;
    for (int line = 0; line < 350000; ++line) text += "Une ligne de texte assez longue pour que le travail dure.\r\n";
    return text;
}();

bool CutFile(const std::string& path, LONGLONG size) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER end;
    end.QuadPart = size;
    const bool cut = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return cut;
}

// Quillon's thread, stopped: SuspendThread alone may return before it stops,
// GetThreadContext only once it has.
void StopThread(HANDLE thread) {
    SuspendThread(thread);
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    GetThreadContext(thread, &context);
}

// Where quillon stands in `source`, through a duplicate of its handle.
LONGLONG PositionOf(HANDLE reader) {
    LARGE_INTEGER position{};
    SetFilePointerEx(reader, LARGE_INTEGER{}, &position, FILE_CURRENT);
    return position.QuadPart;
}

// Cuts `source` to a third while quillon's pass is reading it, deciding on a
// stopped thread; false when the pass was not caught. Before the pass,
// quillon counts the source to its end, then pauses for seconds; the pass
// reads it again from its start, in blocks of 64 KiB. Its bar cannot tell:
// it is drawn at most every 100 ms, and a pass of 20 MB may be over by then.
// So the thread stays stopped and runs in slices of about a millisecond,
// its reading position looked at between them: the first position short of
// the end after the count's end is the pass, which has more blocks to read.
bool CutSourceDuringThePass(const Quillon& quillon, const std::string& source) {
    // Quillon opens the source once its save dialog has gone, a moment after.
    HANDLE reader = nullptr;
    WaitFor([&] { return (reader = DuplicateQuillonsHandleOn(quillon, source)) != nullptr; }, STEP_TIMEOUT_MS);
    if (reader == nullptr) return false;
    LARGE_INTEGER size{};
    GetFileSizeEx(reader, &size);
    const HANDLE thread = quillon.process.hThread;
    bool counted = false;
    bool cut = false;
    const DWORD start = GetTickCount();
    StopThread(thread);
    while (GetTickCount() - start < STEP_TIMEOUT_MS) {
        const LONGLONG position = PositionOf(reader);
        if (position == size.QuadPart) {
            counted = true;
        } else if (counted) {
            cut = CutFile(source, size.QuadPart / 3);
            break;
        }
        ResumeThread(thread);
        Sleep(1);
        StopThread(thread);
    }
    ResumeThread(thread);
    CloseHandle(reader);
    return cut;
}

// Stops quillon's thread again and again until the job's temporary file is
// there in `folder`, so that the output is open and not yet committed, and
// then, while the thread is still stopped, does `change`. False when the
// change was not made.
bool ChangeWhileTheOutputIsOpen(const Quillon& quillon, const std::string& folder,
                                const std::function<bool()>& change) {
    bool changed = false;
    bool open = false;
    const DWORD start = GetTickCount();
    while (!open && GetTickCount() - start < STEP_TIMEOUT_MS) {
        StopThread(quillon.process.hThread);
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\~qln*.tmp").c_str(), &found);
        open = search != INVALID_HANDLE_VALUE;
        if (open) {
            FindClose(search);
            changed = change();
        }
        ResumeThread(quillon.process.hThread);
        Sleep(5);
    }
    return changed;
}

}  // namespace

class Failure : public QuillonTest {
protected:
    // quillon-cli, run with `arguments` on the test's files, fails with the
    // window's very bytes behind its "quillon-cli: FILE: ", followed at most
    // by a reason in brackets.
    void ExpectCliSays(const std::string& windowText, const std::string& arguments, const std::string& file) {
        const CliRun run = RunCli(arguments, folder);
        EXPECT_EQ(run.exitCode, 1) << arguments;
        const std::string start = "quillon-cli: " + file + ": " + windowText;
        EXPECT_EQ(run.error.substr(0, start.size()), start) << arguments;
        const std::string rest = run.error.substr(std::min(start.size(), run.error.size()));
        EXPECT_TRUE(rest.empty() || rest.rfind(" (", 0) == 0) << "after the text: " << rest;
    }
};

// Catches a refused password that still decodes, an output emptied or a
// temporary file left by the abandoned job, and streams left open.
TEST_F(Failure, WrongPasswordShowsErreur001AndKeepsTheOutput) {
    WriteFileBytes(Path("lettre.qL2"), MakeContainer(SAMPLE_TEXT, &PASSWORD));
    WriteFileBytes(Path("lettre.txt"), OLD_CONTENTS);
    HWND dialog = StartJobToPasswordDialog(CMD_DECRYPT, Path("lettre.qL2"), Path("lettre.txt"), true);
    ASSERT_NE(dialog, nullptr);
    AnswerPasswordDialog(dialog, IDC_PASSWORD_EDIT, "faux", IDC_PASSWORD_OK);

    EXPECT_EQ(DismissMessageBox(), WRONG_PASSWORD_TEXT);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(ReadFileBytes(Path("lettre.txt")), OLD_CONTENTS);
    ExpectFolderHolds("lettre.qL2 lettre.txt");
    // The panel keeps the job's files; the container is no longer held open.
    EXPECT_EQ(TextOf(SourceNameLabel(quillon)), "lettre.qL2");
    EXPECT_TRUE(DeleteFileA(Path("lettre.qL2").c_str()));

    WriteFileBytes(Path("lettre.qL2"), MakeContainer(SAMPLE_TEXT, &PASSWORD));
    WriteFileBytes(Path("faux.txt"), "faux\r\n");
    ExpectCliSays(WRONG_PASSWORD_TEXT, "decrypt --password-file faux.txt lettre.qL2 lettre.txt", "lettre.qL2");
}

// Catches a job that writes anything for a file with no container header, or
// ends without a word.
TEST_F(Failure, FileThatIsNoContainerShowsErreur002) {
    WriteFileBytes(Path("notes.qL2"), "pas un conteneur\r\n");
    WriteFileBytes(Path("notes.txt"), OLD_CONTENTS);
    StartJob(CMD_DECRYPT, Path("notes.qL2"), Path("notes.txt"), true);
    EXPECT_EQ(DismissMessageBox(), NOT_A_CONTAINER_TEXT);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(ReadFileBytes(Path("notes.txt")), OLD_CONTENTS);
    ExpectFolderHolds("notes.qL2 notes.txt");
    ExpectCliSays(NOT_A_CONTAINER_TEXT, "decrypt notes.qL2 notes.txt", "notes.qL2");
    EXPECT_TRUE(DeleteFileA(Path("notes.qL2").c_str()));
}

// Catches a chosen source that cannot be opened ending the job silently, or
// without the reason.
TEST_F(Failure, SourceHeldByAnotherProgramShowsErreur004) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    HANDLE held = CreateFileA(Path("lettre.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Press(Button(quillon, CMD_ENCRYPT));
    HWND openDialog = WaitForFileDialog(quillon);
    ASSERT_NE(openDialog, nullptr);
    ChooseFileInDialog(quillon, openDialog, Path("lettre.txt"));
    EXPECT_EQ(DismissMessageBox(), CANNOT_READ_TEXT + "\n\n(le fichier est utilis\xE9 par un autre programme)");
    ASSERT_TRUE(WaitUntilIdle(quillon));
    ExpectCliSays(CANNOT_READ_TEXT, "encrypt lettre.txt lettre.qL2", "lettre.txt");
    CloseHandle(held);
    ExpectFolderHolds("lettre.txt");
}

// Catches a destination that cannot be written ending the job silently or
// without the reason, and the source left open when the job stops there.
TEST_F(Failure, ReadOnlyDestinationShowsErreur003) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    WriteFileBytes(Path("lettre.qL2"), OLD_CONTENTS);
    SetFileAttributesA(Path("lettre.qL2").c_str(), FILE_ATTRIBUTE_READONLY);
    StartJob(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"), true);
    EXPECT_EQ(DismissMessageBox(), CANNOT_WRITE_TEXT + "\n\n(le fichier est en lecture seule)");
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), OLD_CONTENTS);
    ExpectFolderHolds("lettre.qL2 lettre.txt");
    ExpectCliSays(CANNOT_WRITE_TEXT, "encrypt lettre.txt lettre.qL2", "lettre.qL2");
    EXPECT_TRUE(DeleteFileA(Path("lettre.txt").c_str()));
    SetFileAttributesA(Path("lettre.qL2").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Catches a pass whose reads failed ending as a success, with a container of
// nothing in place of the older one, its temporary file left, or "100%"
// left showing.
TEST_F(Failure, ReadFailingDuringThePassShowsErreur004AndKeepsTheOutput) {
    WriteFileBytes(Path("lettre.qL2"), OLD_CONTENTS);
    StartJob(CMD_ENCRYPT, UNREADABLE_FILE, Path("lettre.qL2"), true);
    EXPECT_EQ(DismissMessageBox(), CANNOT_READ_TEXT);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), OLD_CONTENTS);
    ExpectFolderHolds("lettre.qL2");
    EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST);
    EXPECT_EQ(BarPosition(quillon), 0);
    ExpectCliSays(CANNOT_READ_TEXT, "encrypt \"" + UNREADABLE_FILE + "\" lettre.qL2", UNREADABLE_FILE);
}

// Catches a pass whose writes failed ending as a success, or keeping its
// source open, or a full disk not named as the reason. A short text fails
// only at the flush when the output is closed, which the C library's close
// alone does not report under Wine.
TEST_F(Failure, DiskFullDuringThePassShowsErreur003AndSaysSo) {
    for (const std::string& text : {LONG_TEXT, SAMPLE_TEXT}) {
        SCOPED_TRACE(text.size() == LONG_TEXT.size() ? "a long text" : "a short text");
        WriteFileBytes(Path("lettre.qL2"), MakeContainer(text));
        StartJob(CMD_DECRYPT, Path("lettre.qL2"), FULL_DEVICE, true);
        EXPECT_EQ(DismissMessageBox(), CANNOT_WRITE_TEXT + "\n\n(plus de place sur le disque)");
        ASSERT_TRUE(WaitUntilIdle(quillon));
        EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST);
        EXPECT_EQ(TextOf(SourceNameLabel(quillon)), "lettre.qL2");
        ExpectFolderHolds("lettre.qL2");
        ExpectCliSays(CANNOT_WRITE_TEXT, "decrypt lettre.qL2 \"" + FULL_DEVICE + "\"", FULL_DEVICE);
        EXPECT_TRUE(DeleteFileA(Path("lettre.qL2").c_str()));
    }
}

// The pause before the pass leaves the time to find quillon's handle on the source.
using FailureInThePass = ShippedQuillonTest;

// Catches a source cut during the pass ending as a success, with a container
// of neither version in place of the older one, or its temporary file left,
// or the change not given as the reason.
TEST_F(FailureInThePass, SourceCutDuringThePassShowsErreur004AndKeepsTheOutput) {
    WriteFileBytes(Path("gros.txt"), BIG_TEXT);
    WriteFileBytes(Path("gros.qL2"), OLD_CONTENTS);
    StartJob(CMD_ENCRYPT, Path("gros.txt"), Path("gros.qL2"), true);
    ASSERT_TRUE(CutSourceDuringThePass(quillon, Path("gros.txt"))) << "the pass was not caught before its end";
    EXPECT_EQ(DismissMessageBox(), CANNOT_READ_TEXT + SOURCE_CHANGED_REASON);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    // Compared whole: a replaced container would fill the report with megabytes.
    EXPECT_TRUE(ReadFileBytes(Path("gros.qL2")) == OLD_CONTENTS) << "the older container was replaced";
    ExpectFolderHolds("gros.qL2 gros.txt");
    EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST);
}

// Catches a text edited while the window shows the job's files (the same
// size, as a letter changed) encrypted as if nothing had happened, or the
// change not given as the reason.
TEST_F(FailureInThePass, SourceEditedDuringThePauseShowsErreur004AndSaysWhy) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    WriteFileBytes(Path("lettre.qL2"), OLD_CONTENTS);
    StartJob(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"), true);
    std::string edited = SAMPLE_TEXT;
    edited[0] = 'b';
    WriteFileBytes(Path("lettre.txt"), edited);
    EXPECT_EQ(DismissMessageBox(), CANNOT_READ_TEXT + SOURCE_CHANGED_REASON);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), OLD_CONTENTS);
    ExpectFolderHolds("lettre.qL2 lettre.txt");
    EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST);
}

// Catches a source whose changes the job could not see taken all the same,
// or refused only after the pause and the whole pass: it is refused as it is
// chosen, before the save dialog, with its reason, by quillon-cli too.
TEST_F(Failure, SourceThatCannotBeWatchedIsRefusedWhenChosen) {
    HANDLE device = CreateFileA(UNWATCHABLE_FILE.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no block device /dev/loop0 for " << UNWATCHABLE_FILE;
    CloseHandle(device);
    Press(Button(quillon, CMD_ENCRYPT));
    HWND openDialog = WaitForFileDialog(quillon);
    ASSERT_NE(openDialog, nullptr);
    ChooseFileInDialog(quillon, openDialog, UNWATCHABLE_FILE);
    EXPECT_EQ(DismissMessageBox(),
              CANNOT_READ_TEXT + "\n\n(le syst\xE8me ne peut dire si ce fichier change pendant le travail)");
    ASSERT_TRUE(WaitUntilIdle(quillon));
    ExpectNoDialog();
    ExpectCliSays(CANNOT_READ_TEXT, "encrypt \"" + UNWATCHABLE_FILE + "\" lettre.qL2", UNWATCHABLE_FILE);
    ExpectFolderHolds("");
}

// Catches a destination that another program holds open (letting others
// read and write it, not delete it, as an editor may) refused only after the
// questions, the pause and the pass, when the replace fails: it is refused
// as it is chosen, before the password is asked, and left as it was.
TEST_F(Failure, DestinationHeldByAnotherProgramIsRefusedWhenChosen) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    WriteFileBytes(Path("lettre.qL2"), OLD_CONTENTS);
    HANDLE held = CreateFileA(Path("lettre.qL2").c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    if (!PasswordBoxTicked()) TogglePasswordBox();
    StartJob(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"), true);
    EXPECT_EQ(DismissMessageBox(), CANNOT_WRITE_TEXT + HELD_REASON);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    ExpectNoDialog();
    ExpectCliSays(CANNOT_WRITE_TEXT, "encrypt lettre.txt lettre.qL2", "lettre.qL2");
    CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), OLD_CONTENTS);
    ExpectFolderHolds("lettre.qL2 lettre.txt");
}

// Catches the file of another program, made where the job's destination
// did not exist when it began, replaced by the job's output.
TEST_F(Failure, DestinationCreatedDuringTheJobIsKeptAndShowsErreur003) {
    WriteFileBytes(Path("gros.txt"), BIG_TEXT);
    StartJob(CMD_ENCRYPT, Path("gros.txt"), Path("gros.qL2"));
    ASSERT_TRUE(ChangeWhileTheOutputIsOpen(quillon, folder, [&] {
        WriteFileBytes(Path("gros.qL2"), OLD_CONTENTS);
        return true;
    })) << "the output was not seen open before the job's end";
    EXPECT_EQ(DismissMessageBox(), CANNOT_WRITE_TEXT +
                                       "\n\n(le fichier a \xE9t\xE9 cr\xE9\xE9 pendant le travail ; il est laiss\xE9 tel quel)");
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(ReadFileBytes(Path("gros.qL2")), OLD_CONTENTS);
    ExpectFolderHolds("gros.qL2 gros.txt");
}

// Catches the file another program saved in the destination's place (as an
// editor saves, by a rename over it) replaced by the job's output in turn, or
// the job's failure told without its reason.
TEST_F(Failure, DestinationReplacedDuringTheJobIsKeptAndShowsErreur003) {
    const std::string theirs = "le fichier d'un autre programme\r\n";
    WriteFileBytes(Path("gros.txt"), BIG_TEXT);
    WriteFileBytes(Path("gros.qL2"), OLD_CONTENTS);
    StartJob(CMD_ENCRYPT, Path("gros.txt"), Path("gros.qL2"), true);
    ASSERT_TRUE(ChangeWhileTheOutputIsOpen(quillon, folder, [&] {
        WriteFileBytes(Path("autre.qL2"), theirs);
        return MoveFileExA(Path("autre.qL2").c_str(), Path("gros.qL2").c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    })) << "the output was not seen open before the job's end";
    EXPECT_EQ(DismissMessageBox(), CANNOT_WRITE_TEXT +
                                       "\n\n(le fichier a chang\xE9 pendant le travail ; il est laiss\xE9 tel quel)");
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(ReadFileBytes(Path("gros.qL2")), theirs);
    ExpectFolderHolds("gros.qL2 gros.txt");
}

// Catches a device taken for a file: "NUL" typed in the save dialog, which
// wrote nowhere and looked done, and "CON" in the open dialog, which read a
// device.
TEST_F(Failure, DeviceNamesAreRefusedWithTheirReason) {
    const std::string deviceReason =
        "\n\n(ce nom est r\xE9serv\xE9 \xE0 un p\xE9riph\xE9rique de Windows (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 \xE0 COM9, "
        "LPT1 \xE0 LPT9), pas \xE0 un fichier)";
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    for (const char* name : {"NUL", "nul.qL2", "COM1"}) {
        SCOPED_TRACE(name);
        StartJob(CMD_ENCRYPT, Path("lettre.txt"), Path(name), true);
        EXPECT_EQ(DismissMessageBox(), CANNOT_WRITE_TEXT + deviceReason);
        ASSERT_TRUE(WaitUntilIdle(quillon));
        ExpectFolderHolds("lettre.txt");
    }
    Press(Button(quillon, CMD_ENCRYPT));
    HWND openDialog = WaitForFileDialog(quillon);
    ASSERT_NE(openDialog, nullptr) << "no open dialog";
    ChooseFileInDialog(quillon, openDialog, Path("CON"));
    EXPECT_EQ(DismissMessageBox(), CANNOT_READ_TEXT + deviceReason);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    ExpectFolderHolds("lettre.txt");
}

// Catches a source opened for writing: a read-only text must encrypt.
TEST_F(Failure, ReadOnlySourceIsEncrypted) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    SetFileAttributesA(Path("lettre.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    Encrypt(Path("lettre.txt"), Path("lettre.qL2"));
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT));
    SetFileAttributesA(Path("lettre.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Catches a pass that reads what it writes: the file is read whole before
// the result replaces it, both ways.
TEST_F(Failure, SameFileAsSourceAndDestinationIsReplacedWhole) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    Encrypt(Path("lettre.txt"), Path("lettre.txt"), nullptr, true);
    EXPECT_EQ(ReadFileBytes(Path("lettre.txt")), MakeContainer(SAMPLE_TEXT));
    Decrypt(Path("lettre.txt"), Path("lettre.txt"), nullptr, true);
    EXPECT_EQ(ReadFileBytes(Path("lettre.txt")), SAMPLE_TEXT);
    ExpectFolderHolds("lettre.txt");
}

// Catches a replaced file that loses its hidden and system attributes, from
// the window and from quillon-cli alike. The archive mark is set, as every
// write sets it.
TEST_F(Failure, ReplacedFileKeepsItsAttributes) {
    constexpr DWORD HIDDEN_AND_SYSTEM = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    WriteFileBytes(Path("lettre.qL2"), OLD_CONTENTS);
    ASSERT_TRUE(SetFileAttributesA(Path("lettre.qL2").c_str(), HIDDEN_AND_SYSTEM));
    Encrypt(Path("lettre.txt"), Path("lettre.qL2"), nullptr, true);
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT));
    EXPECT_EQ(GetFileAttributesA(Path("lettre.qL2").c_str()), HIDDEN_AND_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);

    ASSERT_TRUE(SetFileAttributesA(Path("lettre.qL2").c_str(), FILE_ATTRIBUTE_HIDDEN));
    const CliRun run = RunCli("encrypt lettre.txt lettre.qL2", folder);
    EXPECT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(GetFileAttributesA(Path("lettre.qL2").c_str()), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    ExpectFolderHolds("lettre.qL2 lettre.txt");
}
