// The end-to-end tests' fixture and the jobs it runs through the real dialogs.
#include "fixtures.h"

#include "commands.h"
#include "reference_codec.h"
#include "resource_ids.h"

std::string MakeContainer(const std::string& text, const std::string* password) {
    return ReferenceContainer(text, password, LineEndConvention::CrLf);
}

void QuillonTest::SetUp() {
    folder = NewTestFolder();
    ASSERT_TRUE(StartQuillon(&quillon, Program())) << "the program did not start: " << Program();
}

void QuillonTest::TearDown() {
    if (quillon.process.hProcess == nullptr) return;
    if (!WaitUntilIdle(quillon)) {
        KillQuillon(&quillon);
        ADD_FAILURE() << "quillon.exe was still busy at the end of the test";
        return;
    }
    EXPECT_EQ(CloseQuillon(&quillon), 0);
}

void QuillonTest::StartJob(int commandId, const std::string& source, const std::string& destination,
                           bool confirmReplace) {
    StartJob(commandId, Widen(source), Widen(destination), confirmReplace);
}

void QuillonTest::StartJob(int commandId, const std::wstring& source, const std::wstring& destination,
                           bool confirmReplace) {
    Press(Button(quillon, commandId));
    HWND openDialog = WaitForFileDialog(quillon);
    ASSERT_NE(openDialog, nullptr) << "no open dialog";
    ChooseFileInDialog(quillon, openDialog, source);
    HWND saveDialog = WaitForFileDialog(quillon, openDialog);
    ASSERT_NE(saveDialog, nullptr) << "no save dialog";
    ChooseFileInDialog(quillon, saveDialog, destination, confirmReplace);
}

namespace {

// The password dialog a workflow shows: its edit box, its OK button and its
// name in failure messages.
struct PasswordDialog {
    int editId;
    int okId;
    const char* name;
};

PasswordDialog PasswordDialogFor(int commandId) {
    if (commandId == CMD_ENCRYPT) return {IDC_NEW_PASSWORD_EDIT, IDC_NEW_PASSWORD_OK, "new-password dialog"};
    return {IDC_PASSWORD_EDIT, IDC_PASSWORD_OK, "password dialog"};
}

}  // namespace

HWND QuillonTest::StartJobToPasswordDialog(int commandId, const std::string& source, const std::string& destination,
                                           bool confirmReplace) {
    StartJob(commandId, source, destination, confirmReplace);
    if (HasFatalFailure()) return nullptr;
    return WaitForPasswordDialog(quillon, PasswordDialogFor(commandId).editId);
}

void QuillonTest::WaitForJobEnd() {
    ASSERT_TRUE(WaitUntilIdle(quillon));
}

void QuillonTest::Encrypt(const std::string& source, const std::string& destination, const std::string* password,
                          bool confirmReplace) {
    RunJob(CMD_ENCRYPT, source, destination, password, confirmReplace);
}

void QuillonTest::Decrypt(const std::string& source, const std::string& destination, const std::string* password,
                          bool confirmReplace) {
    RunJob(CMD_DECRYPT, source, destination, password, confirmReplace);
}

void QuillonTest::RunJob(int commandId, const std::string& source, const std::string& destination,
                         const std::string* password, bool confirmReplace) {
    if (password == nullptr) {
        StartJob(commandId, source, destination, confirmReplace);
    } else {
        const PasswordDialog asked = PasswordDialogFor(commandId);
        HWND dialog = StartJobToPasswordDialog(commandId, source, destination, confirmReplace);
        ASSERT_NE(dialog, nullptr) << "no " << asked.name;
        AnswerPasswordDialog(dialog, asked.editId, *password, asked.okId);
    }
    WaitForJobEnd();
}

bool QuillonTest::PasswordBoxTicked() const {
    DWORD_PTR state = 0;
    SendMessageTimeoutA(Button(quillon, CMD_PASSWORD), BM_GETCHECK, 0, 0, SMTO_NORMAL, STEP_TIMEOUT_MS, &state);
    return state == BST_CHECKED;
}

void QuillonTest::TogglePasswordBox() {
    const bool ticked = PasswordBoxTicked();
    Press(Button(quillon, CMD_PASSWORD));
    // The click is posted, and a sent message overtakes it: wait for the
    // mark itself.
    EXPECT_TRUE(WaitFor([&] { return PasswordBoxTicked() != ticked; }, STEP_TIMEOUT_MS)) << "the click was lost";
}

std::string QuillonTest::DismissMessageBox() {
    HWND box = WaitForMessageBox(quillon);
    if (box == nullptr) return "<no message box>";
    const std::string text = MessageBoxText(box);
    Press(GetDlgItem(box, IDOK));
    WaitForDialogToClose(box);
    WaitUntilIdle(quillon);
    return text;
}

void QuillonTest::ExpectFolderHolds(const std::string& names) const {
    EXPECT_EQ(ListFolder(folder), names);
}

void QuillonTest::ExpectNoDialog() const {
    // Long enough for a dialog that would follow to appear.
    Sleep(500);
    HWND dialog = WaitForDialog(quillon, "", nullptr, 0);
    EXPECT_EQ(dialog, nullptr) << "unexpected " << Describe(dialog);
}

namespace {

int WidthInTheWindowFont(const std::wstring& text) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return size.cx;
}

}  // namespace

void ExpectTitleShownFitted(HWND label, const std::wstring& title) {
    RECT room;
    GetClientRect(label, &room);
    const std::wstring shown = WideTextOf(label);
    if (WidthInTheWindowFont(title) <= room.right) {
        EXPECT_EQ(shown, title) << "a title that fits is shown whole";
        return;
    }
    const std::size_t dot = title.find_last_of(L'.');
    const std::wstring extension = dot == std::wstring::npos || dot == 0 ? L"" : title.substr(dot);
    const std::wstring end = L"..." + extension;
    ASSERT_GT(shown.size(), end.size()) << testing::PrintToString(shown);
    EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << "the cut does not keep the extension";
    const std::wstring start = shown.substr(0, shown.size() - end.size());
    EXPECT_EQ(title.compare(0, start.size(), start), 0) << "not the title's start: " << testing::PrintToString(shown);
    EXPECT_LE(WidthInTheWindowFont(shown), room.right) << "wider than its label";
    // One more character (both halves of an emoji) would not fit.
    std::size_t more = start.size() + 1;
    if (more < title.size() && title[more - 1] >= 0xD800 && title[more - 1] <= 0xDBFF) ++more;
    EXPECT_GT(WidthInTheWindowFont(title.substr(0, more) + end), room.right) << "cut shorter than the room";
}
