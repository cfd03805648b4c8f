// Whole jobs as a user runs them: encryption and decryption through the real
// dialogs, what the window shows while they run, and the password flag that
// the check box, the containers and the dialogs share.
#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

using Workflow = QuillonTest;

namespace {

// 31 characters: more than the name label's 19.
const std::string LONG_NAME = "une lettre bien trop longue.txt";

}  // namespace

// Catches a bar left unpainted during the pauses, a title that does not fit
// (or one left from an earlier job), a display not reset after the job.
TEST_F(Workflow, EncryptionShowsItsFilesAndProgressThenResets) {
    WriteFileBytes(Path(LONG_NAME), SAMPLE_TEXT);
    const std::vector<DWORD> percentAtRest = ScreenPixels(PercentLabel(quillon));
    StartJob(CMD_ENCRYPT, Path(LONG_NAME), Path("lettre.qL2"));

    // During the pause before the pass the panel names both files.
    ASSERT_TRUE(WaitForText(SourcePathLabel(quillon), Path(LONG_NAME)));
    EXPECT_EQ(TextOf(SourceNameLabel(quillon)), "une lettre bien ...");
    EXPECT_EQ(TextOf(ResultNameLabel(quillon)), "lettre.qL2");
    EXPECT_EQ(TextOf(ResultPathLabel(quillon)), Path("lettre.qL2"));
    EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST);

    // After the pass, during the last pause: "100%" and a bar drawn full,
    // on the screen too, although the program handles no message then.
    ASSERT_TRUE(WaitForText(PercentLabel(quillon), PERCENT_DONE));
    Sleep(300);
    EXPECT_GT(FilledPartOfBar(quillon), 0.9);
    EXPECT_TRUE(ScreenPixels(PercentLabel(quillon)) != percentAtRest) << "the screen still shows \"  0%\"";
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT));

    ASSERT_TRUE(WaitUntilIdle(quillon));
    EXPECT_EQ(TextOf(SourceNameLabel(quillon)), UNKNOWN);
    EXPECT_EQ(TextOf(SourcePathLabel(quillon)), UNKNOWN);
    EXPECT_EQ(TextOf(ResultNameLabel(quillon)), UNKNOWN);
    EXPECT_EQ(TextOf(ResultPathLabel(quillon)), UNKNOWN);
    EXPECT_EQ(TextOf(PercentLabel(quillon)), PERCENT_AT_REST);
    EXPECT_EQ(BarPosition(quillon), 0);
    EXPECT_LT(FilledPartOfBar(quillon), 0.05);
    EXPECT_TRUE(ScreenPixels(PercentLabel(quillon)) == percentAtRest) << "the screen does not show \"  0%\"";
    ExpectFolderHolds("lettre.qL2 " + LONG_NAME);
}

// Catches a password that does not come back, and the one password flag
// handled wrongly between the check box, the containers and a cancelled
// new-password dialog.
TEST_F(Workflow, PasswordRoundTripAndTheSharedPasswordFlag) {
    const std::string password = "Secr\xE8te 29";
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    WriteFileBytes(Path("sans.qL2"), MakeContainer(SAMPLE_TEXT));

    // Ticked box (flag 1), container without password: the container decides.
    TogglePasswordBox();
    Decrypt(Path("sans.qL2"), Path("retour.txt"));
    EXPECT_EQ(ReadFileBytes(Path("retour.txt")), SAMPLE_TEXT);
    // Flag 0 although the box is ticked: no password is asked for.
    Encrypt(Path("lettre.txt"), Path("a.qL2"));
    EXPECT_EQ(ReadFileBytes(Path("a.qL2")), MakeContainer(SAMPLE_TEXT));
    EXPECT_TRUE(PasswordBoxTicked());

    // The next click sets the flag and removes the tick.
    TogglePasswordBox();
    EXPECT_FALSE(PasswordBoxTicked());
    Encrypt(Path("lettre.txt"), Path("b.qL2"), &password);
    EXPECT_EQ(ReadFileBytes(Path("b.qL2")), MakeContainer(SAMPLE_TEXT, &password));

    // Flag 0 again, but the container asks for its password all the same.
    TogglePasswordBox();
    Decrypt(Path("b.qL2"), Path("retour.txt"), &password, true);
    EXPECT_EQ(ReadFileBytes(Path("retour.txt")), SAMPLE_TEXT);

    // The container left the flag at 1: the next encryption asks, and
    // "Annuler" there gives a container without password.
    StartJob(CMD_ENCRYPT, Path("lettre.txt"), Path("c.qL2"));
    HWND dialog = WaitForPasswordDialog(quillon, IDC_NEW_PASSWORD_EDIT);
    ASSERT_NE(dialog, nullptr) << "the flag set by the container was lost";
    Press(GetDlgItem(dialog, IDC_NEW_PASSWORD_CANCEL));
    ASSERT_TRUE(WaitForDialogToClose(dialog));
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(Path("c.qL2")), MakeContainer(SAMPLE_TEXT));
    ExpectFolderHolds("a.qL2 b.qL2 c.qL2 lettre.txt retour.txt sans.qL2");
}
