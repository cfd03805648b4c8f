// What the end-to-end tests share: a fixture that starts the program in a
// fresh folder and checks on the way out that it closes with exit code 0,
// whole jobs run through the real dialogs, and containers made from the code
// table for the decryption cases.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "quillon_driver.h"

// The texts as they appear in the program, in Windows-1252.
inline const std::string UNKNOWN = "Inconnu";
inline const std::string PERCENT_AT_REST = "  0%";
inline const std::string PERCENT_DONE = "100%";

// A text with Windows line ends, accents, a byte that is no member of the
// code and the byte 0x1A, which text-mode reading would stop at.
inline const std::string SAMPLE_TEXT =
    "Bonjour \xE0 tous,\r\nl'\xE9t\xE9 est l\xE0 ^ `\r\n\x1A" "fin\r\n";

// A container as the program writes it: the marker, the mode, for a password
// its field and '&', then `text` (line ends as one newline) in the code.
std::string MakeContainer(const std::string& text, const std::string* password = nullptr);

class QuillonTest : public ::testing::Test {
protected:
    // The program each test starts: the test build, whose jobs do not pause.
    virtual std::string Program() const { return QuillonTestExePath(); }

    void SetUp() override;
    // Every test ends by closing the window: the program must end with 0.
    void TearDown() override;

    std::string Path(const std::string& name) const { return folder + name; }

    // Presses a workflow's button and answers both file dialogs.
    void StartJob(int commandId, const std::string& source, const std::string& destination,
                  bool confirmReplace = false);
    void StartJob(int commandId, const std::wstring& source, const std::wstring& destination,
                  bool confirmReplace = false);
    // Starts a job that asks for a password and waits for the dialog that
    // asks: the new-password dialog for an encryption, the password dialog
    // for a decryption. Null when the job did not start or the dialog did not
    // come.
    HWND StartJobToPasswordDialog(int commandId, const std::string& source, const std::string& destination,
                                  bool confirmReplace = false);
    // Waits for the job's end, once its last dialog has closed.
    void WaitForJobEnd();
    // A whole encryption; with a password when `password` is given, which
    // expects the new-password dialog.
    void Encrypt(const std::string& source, const std::string& destination, const std::string* password = nullptr,
                 bool confirmReplace = false);
    void Decrypt(const std::string& source, const std::string& destination, const std::string* password = nullptr,
                 bool confirmReplace = false);
    // Reads the check box's mark (between jobs only).
    bool PasswordBoxTicked() const;
    // Presses the check box and waits until its mark has changed.
    void TogglePasswordBox();
    // Presses OK in the message box now shown, and returns its text.
    std::string DismissMessageBox();
    // No dialog or message box of quillon is open.
    void ExpectNoDialog() const;
    // No temporary file or other stray file beside the job's files.
    void ExpectFolderHolds(const std::string& names) const;

    Quillon quillon{};
    std::string folder;

private:
    // A whole job of either workflow, answering its password dialog with
    // `password` when given.
    void RunJob(int commandId, const std::string& source, const std::string& destination,
                const std::string* password, bool confirmReplace);
};

// For the tests that look at the window during the jobs' pauses, or at the
// pauses themselves: quillon.exe as it is shipped.
class ShippedQuillonTest : public QuillonTest {
protected:
    std::string Program() const override { return QuillonExePath(); }
};

// Checks that a name label shows `title` as it fits the label's width in the
// window's font (at 96 DPI): whole where it fits; otherwise the longest start
// of it that fits, the cut mark "...", then its extension from the last dot,
// never cut between the two halves of a character.
void ExpectTitleShownFitted(HWND label, const std::wstring& title);
