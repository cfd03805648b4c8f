// Jobs that cannot complete: each shows its message after cleaning up, leaves
// an existing output as it was and no temporary file behind, and holds no
// file open afterwards; and the inputs that must work although they look odd.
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

}  // namespace

using Failure = QuillonTest;

// Catches a refused password that still decodes, an output emptied or a
// temporary file left by the abandoned job, and streams left open.
TEST_F(Failure, WrongPasswordShowsErreur001AndKeepsTheOutput) {
    WriteFileBytes(Path("lettre.qL2"), MakeContainer(SAMPLE_TEXT, &PASSWORD));
    WriteFileBytes(Path("lettre.txt"), OLD_CONTENTS);
    StartJob(CMD_DECRYPT, Path("lettre.qL2"), Path("lettre.txt"), true);
    HWND dialog = WaitForPasswordDialog(quillon, IDC_PASSWORD_EDIT);
    ASSERT_NE(dialog, nullptr);
    AnswerPasswordDialog(dialog, IDC_PASSWORD_EDIT, "faux", IDC_PASSWORD_OK);

    EXPECT_EQ(DismissMessageBox(), WRONG_PASSWORD_TEXT);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(ReadFileBytes(Path("lettre.txt")), OLD_CONTENTS);
    ExpectFolderHolds("lettre.qL2 lettre.txt");
    // The panel keeps the job's files; the container is no longer held open.
    EXPECT_EQ(TextOf(SourceNameLabel(quillon)), "lettre.qL2");
    EXPECT_TRUE(DeleteFileA(Path("lettre.qL2").c_str()));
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
    EXPECT_TRUE(DeleteFileA(Path("notes.qL2").c_str()));
}

// Catches a chosen source that cannot be opened ending the job silently.
TEST_F(Failure, SourceHeldByAnotherProgramShowsErreur004) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    HANDLE held = CreateFileA(Path("lettre.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Press(Button(quillon, CMD_ENCRYPT));
    HWND openDialog = WaitForFileDialog(quillon);
    ASSERT_NE(openDialog, nullptr);
    ChooseFileInDialog(quillon, openDialog, Path("lettre.txt"));
    EXPECT_EQ(DismissMessageBox(), CANNOT_READ_TEXT);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    CloseHandle(held);
    ExpectFolderHolds("lettre.txt");
}

// Catches a destination that cannot be written ending the job silently, and
// the source left open when the job stops there.
TEST_F(Failure, ReadOnlyDestinationShowsErreur003) {
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    WriteFileBytes(Path("lettre.qL2"), OLD_CONTENTS);
    SetFileAttributesA(Path("lettre.qL2").c_str(), FILE_ATTRIBUTE_READONLY);
    StartJob(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"), true);
    EXPECT_EQ(DismissMessageBox(), CANNOT_WRITE_TEXT);
    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), OLD_CONTENTS);
    ExpectFolderHolds("lettre.qL2 lettre.txt");
    EXPECT_TRUE(DeleteFileA(Path("lettre.txt").c_str()));
    SetFileAttributesA(Path("lettre.qL2").c_str(), FILE_ATTRIBUTE_NORMAL);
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
