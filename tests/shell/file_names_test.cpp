// Any file name, any length, and files given to the program the ways Windows
// gives them: names outside Windows-1252 typed into the dialogs, paths longer
// than the dialogs' own limit, a file on the command line and a file dropped
// on the window. A look-alike beside the named file is never touched.
#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

namespace {

const std::wstring LODZ = L"\u0141\u00F3d\u017A";  // Łódź
const std::wstring NIHON_AND_A_SMILE = L"\u65E5\u672C\U0001F600";  // 日本 and an emoji
const std::string OTHER_TEXT = "autre texte\r\n";
const std::string OLD_CONTENTS = "ancien contenu\r\n";

// Folders below `base` until the path is longer than `length` characters.
std::wstring DeepFolder(const std::wstring& base, std::size_t length) {
    std::wstring folder = base;
    while (folder.size() <= length) {
        folder += L"un dossier au nom assez long " + LODZ + L"\\";
        CreateDirectoryW(Extended(folder).c_str(), nullptr);
    }
    return folder;
}

// A box about a path too long to show whole: `before`, the path's start,
// the cut mark, its file name `name` whole (from its separator), `after`;
// the path no longer than 80 characters, and the box, buttons and all, on
// the screen.
void ExpectBoxNamesPathShortened(HWND box, const std::wstring& before, const std::wstring& folder,
                                 const std::wstring& name, const std::wstring& after) {
    const std::wstring text = WideTextOf(GetDlgItem(box, 0xFFFF));
    ASSERT_GT(text.size(), before.size() + name.size() + after.size()) << testing::PrintToString(text);
    EXPECT_EQ(text.substr(0, before.size()), before);
    EXPECT_EQ(text.substr(text.size() - after.size()), after);
    const std::wstring path = text.substr(before.size(), text.size() - before.size() - after.size());
    EXPECT_LE(path.size(), 80u) << testing::PrintToString(path);
    EXPECT_EQ(path.substr(path.size() - name.size()), name) << "the file name is not whole";
    const std::size_t cut = path.find(L"...");
    ASSERT_NE(cut, std::wstring::npos) << testing::PrintToString(path);
    EXPECT_GT(cut, 20u) << "too little of the path's start";
    EXPECT_EQ(path.substr(0, cut), folder.substr(0, cut));
    RECT rect;
    GetWindowRect(box, &rect);
    EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= GetSystemMetrics(SM_CXSCREEN) &&
                rect.bottom <= GetSystemMetrics(SM_CYSCREEN))
        << "the box is not wholly on the screen";
}

}  // namespace

// quillon.exe as shipped: the tests look at the panel during the jobs, which
// the test build ends before a look can find its names.
class FileNames : public ShippedQuillonTest {
protected:
    std::wstring WidePath(const std::wstring& name) const { return Widen(folder) + name; }
};

// Catches a name replaced by its look-alike of the ANSI code page ("Lodz"),
// which was encrypted, or replaced without a question, in the named file's
// place; and a panel that shows question marks for the names.
TEST_F(FileNames, NamesOutsideWindows1252AreTakenShownAndWrittenAsTheyAre) {
    WriteFileBytes(WidePath(LODZ + L".txt"), SAMPLE_TEXT);
    WriteFileBytes(WidePath(L"Lodz.txt"), OTHER_TEXT);
    WriteFileBytes(WidePath(L"Lodz.qL2"), OLD_CONTENTS);

    StartJob(CMD_ENCRYPT, WidePath(LODZ + L".txt"), WidePath(LODZ + L".qL2"));
    ASSERT_TRUE(WaitFor([&] { return WideTextOf(SourcePathLabel(quillon)) == WidePath(LODZ + L".txt"); },
                        STEP_TIMEOUT_MS));
    EXPECT_EQ(WideTextOf(SourceNameLabel(quillon)), LODZ + L".txt");
    EXPECT_EQ(WideTextOf(ResultNameLabel(quillon)), LODZ + L".qL2");
    EXPECT_EQ(WideTextOf(ResultPathLabel(quillon)), WidePath(LODZ + L".qL2"));
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(WidePath(LODZ + L".qL2")), MakeContainer(SAMPLE_TEXT));

    // A name cut for its label keeps both halves of its last character:
    // the emoji would be cut between its two halves, and goes whole.
    const std::wstring longName = L"une lettre long\U0001F600 bien trop longue " + NIHON_AND_A_SMILE + L".txt";
    StartJob(CMD_DECRYPT, WidePath(LODZ + L".qL2"), WidePath(longName));
    ASSERT_TRUE(WaitFor([&] { return WideTextOf(ResultPathLabel(quillon)) == WidePath(longName); }, STEP_TIMEOUT_MS));
    ExpectTitleShownFitted(ResultNameLabel(quillon), longName);
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(WidePath(longName)), SAMPLE_TEXT);

    EXPECT_EQ(ReadFileBytes(WidePath(L"Lodz.txt")), OTHER_TEXT);
    EXPECT_EQ(ReadFileBytes(WidePath(L"Lodz.qL2")), OLD_CONTENTS);
    EXPECT_EQ(ListFolder(Widen(folder)), L"Lodz.qL2 Lodz.txt " + longName + L" " + LODZ + L".qL2 " + LODZ + L".txt");
}

// Catches the crash of a long name typed into the open dialog, the long name
// in the save dialog that did nothing, and a long name taken without the
// dialog's own checks: a file that does not exist, a file to replace.
TEST_F(FileNames, PathsLongerThanTheDialogsTakeAreCheckedAndTaken) {
    const std::wstring deep = DeepFolder(Widen(folder), 300);
    const std::wstring source = deep + LODZ + L".txt";
    const std::wstring destination = deep + NIHON_AND_A_SMILE + L".qL2";
    WriteFileBytes(source, SAMPLE_TEXT);
    WriteFileBytes(destination, OLD_CONTENTS);
    ASSERT_EQ(ReadFileBytes(source), SAMPLE_TEXT) << "the test's folder could not be made";

    Press(Button(quillon, CMD_ENCRYPT));
    HWND openDialog = WaitForFileDialog(quillon);
    ASSERT_NE(openDialog, nullptr);
    // A name that does not exist: said in French, and the dialog stays.
    TypeFileName(openDialog, deep + L"absent.txt");
    HWND box = WaitForDialog(quillon, "Quillon Version 1.0");
    ASSERT_NE(box, nullptr) << "no message for a long name that does not exist";
    ExpectBoxNamesPathShortened(box, L"Ce fichier n'existe pas :\n", deep, L"\\absent.txt", L"");
    Press(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForDialogToClose(box));
    ASSERT_TRUE(IsWindow(openDialog)) << "the open dialog ended after a name that does not exist";

    ChooseFileInDialog(quillon, openDialog, source);
    HWND saveDialog = WaitForFileDialog(quillon, openDialog);
    ASSERT_NE(saveDialog, nullptr) << "no save dialog after the long source";
    // Typed without its extension: the dialog's default one is added, and
    // the existing file is replaced only once the user says so.
    TypeFileName(saveDialog, deep + NIHON_AND_A_SMILE);
    HWND question = WaitForDialog(quillon, "Quillon Version 1.0", saveDialog);
    ASSERT_NE(question, nullptr) << "no question before the long name's file is replaced";
    ExpectBoxNamesPathShortened(question, L"Ce fichier existe d\u00E9j\u00E0 :\n", deep,
                                L"\\" + NIHON_AND_A_SMILE + L".qL2", L"\n\nVoulez-vous le remplacer ?");
    Press(GetDlgItem(question, IDYES));
    ASSERT_TRUE(WaitForDialogToClose(saveDialog));
    ASSERT_TRUE(WaitFor([&] { return WideTextOf(ResultPathLabel(quillon)) == destination; }, STEP_TIMEOUT_MS));
    EXPECT_EQ(WideTextOf(SourceNameLabel(quillon)), LODZ + L".txt");
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(destination), MakeContainer(SAMPLE_TEXT));
    EXPECT_EQ(ListFolder(deep), LODZ + L".txt " + NIHON_AND_A_SMILE + L".qL2");
}

// As shipped too, which StartQuillonOn starts: a file is dropped during the
// pause before the pass.
class GivenFiles : public FileNames {
protected:
    // quillon.exe started again, on `file`.
    void RestartOn(const std::wstring& file) {
        ASSERT_EQ(CloseQuillon(&quillon), 0);
        ASSERT_TRUE(StartQuillonOn(&quillon, file));
    }

    // The save dialog comes first; the job goes on as from its button.
    void SaveTo(const std::wstring& destination) {
        HWND saveDialog = WaitForFileDialog(quillon);
        ASSERT_NE(saveDialog, nullptr) << "no save dialog";
        ChooseFileInDialog(quillon, saveDialog, destination);
        WaitForJobEnd();
    }
};

// Catches a container given on the command line that is encrypted again, a
// text that goes to the decryption, an open dialog shown although the file
// is given, and a look-alike opened in the given file's place.
TEST_F(GivenFiles, CommandLineFileStartsTheJobItsContentsCallFor) {
    WriteFileBytes(WidePath(LODZ + L".qL2"), MakeContainer(SAMPLE_TEXT));
    WriteFileBytes(WidePath(L"Lodz.qL2"), MakeContainer(OTHER_TEXT));
    RestartOn(WidePath(LODZ + L".qL2"));
    SaveTo(WidePath(L"lettre.txt"));
    EXPECT_EQ(ReadFileBytes(WidePath(L"lettre.txt")), SAMPLE_TEXT);
    EXPECT_EQ(UNKNOWN, TextOf(SourceNameLabel(quillon)));

    // Any other file is a text, whatever its extension.
    WriteFileBytes(WidePath(NIHON_AND_A_SMILE + L".qL2"), SAMPLE_TEXT);
    RestartOn(WidePath(NIHON_AND_A_SMILE + L".qL2"));
    SaveTo(WidePath(L"lettre.qL2"));
    EXPECT_EQ(ReadFileBytes(WidePath(L"lettre.qL2")), MakeContainer(SAMPLE_TEXT));
    EXPECT_EQ(ReadFileBytes(WidePath(L"Lodz.qL2")), MakeContainer(OTHER_TEXT));
}

// Catches a dropped file that starts nothing or the wrong job, and a drop
// during a job, from the save dialog's loop or queued during a pause, that
// starts a second job.
TEST_F(GivenFiles, DroppedFileStartsItsJobAndDropsDuringAJobAreIgnored) {
    WriteFileBytes(WidePath(LODZ + L".qL2"), MakeContainer(SAMPLE_TEXT));
    WriteFileBytes(WidePath(L"autre.txt"), OTHER_TEXT);
    ASSERT_TRUE(DropFile(quillon, WidePath(LODZ + L".qL2")));
    HWND saveDialog = WaitForFileDialog(quillon);
    ASSERT_NE(saveDialog, nullptr) << "the drop started no job";
    ASSERT_TRUE(DropFile(quillon, WidePath(L"autre.txt")));
    Sleep(300);
    ChooseFileInDialog(quillon, saveDialog, WidePath(L"lettre.txt"));
    // During the pause before the pass.
    ASSERT_TRUE(WaitFor([&] { return WideTextOf(SourceNameLabel(quillon)) == LODZ + L".qL2"; }, STEP_TIMEOUT_MS));
    ASSERT_TRUE(DropFile(quillon, WidePath(L"autre.txt")));
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(WidePath(L"lettre.txt")), SAMPLE_TEXT);
    ExpectNoDialog();
    EXPECT_EQ(ListFolder(Widen(folder)), L"autre.txt lettre.txt " + LODZ + L".qL2");

    // Once the job is over, a drop is taken again; a folder is no text.
    CreateDirectoryW(WidePath(L"dossier").c_str(), nullptr);
    ASSERT_TRUE(DropFile(quillon, WidePath(L"dossier")));
    EXPECT_EQ(DismissMessageBox(), "Erreur 004: Impossible de lire le fichier source !\n\n(c'est un dossier)");
    ASSERT_TRUE(DropFile(quillon, WidePath(L"autre.txt")));
    saveDialog = WaitForFileDialog(quillon);
    ASSERT_NE(saveDialog, nullptr) << "a drop after the job started nothing";
    ChooseFileInDialog(quillon, saveDialog, WidePath(L"autre.qL2"));
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(WidePath(L"autre.qL2")), MakeContainer(OTHER_TEXT));
    RemoveDirectoryW(WidePath(L"dossier").c_str());
}
