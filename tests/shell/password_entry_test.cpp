// What the password dialogs take from the keyboard: no more than a password
// can hold, the end mark of a new password told before anything is written,
// and a character that Windows-1252 lacks refused with the dialog kept open.
#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

namespace {

struct PasswordJob {
    int command;
    const char* source;
    const char* destination;
    int editId;
    const char* name;
};

// An encryption from lettre.txt, then a decryption of lettre.qL2, which the
// tests write first.
const PasswordJob BOTH_DIALOGS[] = {
    {CMD_ENCRYPT, "lettre.txt", "lettre.qL2", IDC_NEW_PASSWORD_EDIT, "new-password dialog"},
    {CMD_DECRYPT, "lettre.qL2", "retour.txt", IDC_PASSWORD_EDIT, "password dialog"},
};

}  // namespace

class PasswordEntry : public QuillonTest {
protected:
    // Encrypts lettre.txt and decrypts its container, `typeIn` giving each
    // password dialog its keys before the Enter that closes it; each job ends
    // with no box left, the container guarded by `password` and the text
    // back whole.
    template <typename TypeIn> void RunBothDialogs(const std::string& password, TypeIn typeIn) {
        WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
        TogglePasswordBox();
        for (const PasswordJob& job : BOTH_DIALOGS) {
            SCOPED_TRACE(job.name);
            HWND dialog = StartJobToPasswordDialog(job.command, Path(job.source), Path(job.destination));
            ASSERT_NE(dialog, nullptr);
            typeIn(dialog);
            if (HasFatalFailure()) return;
            PressKeys({VK_RETURN});
            ASSERT_TRUE(WaitForDialogToClose(dialog));
            WaitForJobEnd();
            ExpectNoDialog();
        }
        EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT, &password));
        EXPECT_EQ(ReadFileBytes(Path("retour.txt")), SAMPLE_TEXT);
    }
};

// Catches an edit box with no limit: the 30th key would go in, the backspace
// take it out again, and 29 characters be read where the user sees 28.
TEST_F(PasswordEntry, TheBoxStopsTakingKeysAt29Characters) {
    RunBothDialogs(std::string(28, 'e'), [](HWND) {
        TypeCharacters(std::wstring(30, L'e'));
        PressKeys({VK_BACK});
    });
}

// Catches a '£' that cuts the password without a word, a box that comes
// after the container is written, a container with another password, and a
// warning that offers no way back: Annuler returns to the dialog, its entry
// selected and nothing written; OK keeps the cut password.
TEST_F(PasswordEntry, AnEndMarkInANewPasswordIsToldBeforeWritingAndEndsThePasswordOnlyIfKept) {
    const std::string kept = "ab";
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    TogglePasswordBox();
    HWND dialog = StartJobToPasswordDialog(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"));
    ASSERT_NE(dialog, nullptr);
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Annuler");
        // Typed over the whole entry, which Annuler leaves selected.
        TypeCharacters(L"ab\u00A3cd");
        PressKeys({VK_RETURN});
        HWND box = WaitForMessageBox(quillon);
        ASSERT_NE(box, nullptr) << "no word of the cut";
        EXPECT_EQ(MessageBoxText(box),
                  "Attention : le caract\xE8re \xAB \xA3 \xBB termine un mot de passe ; seuls les 2 caract\xE8res qui "
                  "le pr\xE9" "c\xE8" "dent comptent.");
        EXPECT_EQ(GetWindow(box, GW_OWNER), dialog);
        HWND button = GetDlgItem(box, answer);
        // The buttons are the system's, in its language.
        ASSERT_TRUE(button != nullptr && IsWindowVisible(button)) << (answer == IDOK ? "no OK" : "no Annuler");
        EXPECT_FALSE(FileExists(Path("lettre.qL2"))) << "the container came before the box";
        Press(button);
        ASSERT_TRUE(WaitForDialogToClose(box));
        if (answer == IDCANCEL) {
            Sleep(300);
            ASSERT_TRUE(IsWindow(dialog)) << "Annuler closed the password dialog";
            EXPECT_FALSE(FileExists(Path("lettre.qL2")));
            HWND edit = GetDlgItem(dialog, IDC_NEW_PASSWORD_EDIT);
            DWORD start = 0, end = 0;
            SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, 5u) << "the entry is not selected";
        }
    }
    ASSERT_TRUE(WaitForDialogToClose(dialog));
    WaitForJobEnd();
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT, &kept));
}

// Catches a '£' typed first, which would cut the password to nothing and
// make a container that opens with an empty entry, and a dialog that closes
// on it rather than taking another.
TEST_F(PasswordEntry, AnEndMarkTypedFirstIsRefusedAndTheDialogStaysOpen) {
    const std::string kept = "ok";
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    TogglePasswordBox();
    HWND dialog = StartJobToPasswordDialog(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"));
    ASSERT_NE(dialog, nullptr);
    TypeCharacters(L"\u00A3cd");
    PressKeys({VK_RETURN});
    HWND box = WaitForMessageBox(quillon);
    ASSERT_NE(box, nullptr) << "the entry was not refused";
    EXPECT_EQ(MessageBoxText(box),
              "Le mot de passe commence par \xAB \xA3 \xBB, qui le termine : il serait vide, et un mot de passe vide "
              "ne prot\xE8ge rien ; choisissez-en un dont le premier caract\xE8re n'est pas \xAB \xA3 \xBB.");
    Press(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitForDialogToClose(box));
    ASSERT_TRUE(IsWindow(dialog)) << "the dialog closed";
    EXPECT_FALSE(FileExists(Path("lettre.qL2")));
    // The refused entry is selected: the next keys replace it.
    TypeCharacters(L"ok");
    PressKeys({VK_RETURN});
    ASSERT_TRUE(WaitForDialogToClose(dialog));
    WaitForJobEnd();
    ExpectNoDialog();
    EXPECT_EQ(ReadFileBytes(Path("lettre.qL2")), MakeContainer(SAMPLE_TEXT, &kept));
}

// Catches a character outside Windows-1252 replaced by a look-alike or a '?'
// (a password that quillon-cli could never give), a dialog that closes on
// it, and an entry that cannot be typed again.
TEST_F(PasswordEntry, ACharacterOutsideWindows1252IsRefusedAndTheDialogStaysOpen) {
    RunBothDialogs("ok", [this](HWND dialog) {
        TypeCharacters(L"\u0141\u00F3d\u017A");  // Lodz as the Poles write it
        PressKeys({VK_RETURN});
        HWND box = WaitForMessageBox(quillon);
        ASSERT_NE(box, nullptr) << "the entry was not refused";
        EXPECT_EQ(MessageBoxText(box), "Le mot de passe contient un caract\xE8re qui n'existe pas en Windows-1252.");
        Press(GetDlgItem(box, IDOK));
        ASSERT_TRUE(WaitForDialogToClose(box));
        ASSERT_TRUE(IsWindow(dialog)) << "the dialog closed";
        // The refused entry is selected: the next keys replace it.
        TypeCharacters(L"ok");
    });
}
