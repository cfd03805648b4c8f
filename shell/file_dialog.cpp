// The file dialogs, and the names the program takes in their place.
#include "file_dialog.h"

#include <cderr.h>
#include <commdlg.h>

#include <string>

#include "busy_window.h"
#include "fill_in.h"
#include "job_paths.h"
#include "message_box.h"
#include "shortened_texts.h"
#include "wide_text.h"
#include "windows_paths.h"

namespace {

constexpr DWORD OPEN_DIALOG_FLAGS = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD SAVE_DIALOG_FLAGS = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// The longest full path the dialogs take, with room for the dot and default
// extension they may add, within their 260 characters.
constexpr std::size_t LONGEST_PATH_FOR_DIALOG = MAX_PATH - 1 - 4;

constexpr wchar_t REQUEST_PROPERTY[] = L"Quillon.FileDialogRequest";
constexpr wchar_t PROCEDURE_PROPERTY[] = L"Quillon.FileDialogProcedure";

struct DialogRequest {
    FileDialog dialog;
    const wchar_t* defaultExtension;
    wchar_t* path;
    bool taken;  // the program took a long name in the dialog's place
};

// The file name box of the Explorer-style dialogs: a combo box (with an edit
// inside), or an edit.
HWND FileNameBox(HWND dialog) {
    HWND box = GetDlgItem(dialog, cmb13);
    return box != nullptr ? box : GetDlgItem(dialog, edt1);
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The full path of a name typed in the dialog now showing `folder`.
std::wstring FullPathOf(const std::wstring& typed, const std::wstring& folder) {
    std::wstring combined;
    const bool withDrive = typed.size() >= 3 && typed[1] == L':' && IsSeparator(typed[2]);
    const bool network = typed.size() >= 2 && IsSeparator(typed[0]) && IsSeparator(typed[1]);
    if (withDrive || network || folder.empty()) {
        combined = typed;
    } else if (IsSeparator(typed[0])) {
        combined = folder.substr(0, 2) + typed;  // from the root of the folder's drive
    } else {
        combined = folder + (IsSeparator(folder.back()) ? L"" : L"\\") + typed;
    }
    const std::wstring full = FullPathName(combined);
    return full.empty() ? combined : full;
}

std::wstring FolderShownBy(HWND dialog) {
    std::wstring folder(JOB_PATH_SIZE, L'\0');
    const LRESULT length = SendMessageW(dialog, CDM_GETFOLDERPATH, JOB_PATH_SIZE, reinterpret_cast<LPARAM>(&folder[0]));
    if (length <= 0 || static_cast<DWORD>(length) > JOB_PATH_SIZE) return std::wstring();
    folder.resize(static_cast<std::size_t>(length) - 1);
    return folder;
}

bool HasExtension(const std::wstring& path) {
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t separator = path.find_last_of(L"\\/");
    return dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator);
}

// A longer path would make a box wider than the screen, its question and
// buttons out of sight: it is cut in the middle, its file name whole.
constexpr std::size_t LONGEST_PATH_IN_A_BOX = 80;

// `message` with `path`, shortened to fit, in its place.
int ShowBoxNamingPath(HWND owner, Message message, const std::wstring& path, UINT flags) {
    const std::wstring shown =
        ShortenedPath(path, [](const std::wstring& candidate) { return candidate.size() <= LONGEST_PATH_IN_A_BOX; });
    return ShowMessageBox(owner, FillIn(FromWindows1252(WindowText(message)), {shown}), flags);
}

// Checks a name too long for the dialog as the dialog would. True when the
// program has dealt with it (taken it, or said why not); false leaves the name
// to the dialog.
bool TakeLongName(HWND dialog, DialogRequest* request, WNDPROC dialogProcedure) {
    const std::wstring typed = TextOf(FileNameBox(dialog));
    // Several names or a pattern are the dialog's own business.
    if (typed.empty() || typed.find_first_of(L"\"*?") != std::wstring::npos) return false;
    std::wstring full = FullPathOf(typed, FolderShownBy(dialog));
    if (full.size() <= LONGEST_PATH_FOR_DIALOG) return false;

    if (request->dialog == FileDialog::Save && !HasExtension(full)) full += std::wstring(L".") + request->defaultExtension;
    if (full.size() >= JOB_PATH_SIZE) {
        ShowBoxNamingPath(dialog, Message::PathTooLongForWindows, L"", MB_OK | MB_ICONERROR);
        return true;
    }
    const DWORD attributes = GetFileAttributesW(LongPathForm(full).c_str());
    const DWORD error = GetLastError();
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ShowBoxNamingPath(dialog, Message::FolderNotFile, full, MB_OK | MB_ICONERROR);
        return true;
    }
    if (request->dialog == FileDialog::Open && attributes == INVALID_FILE_ATTRIBUTES) {
        ShowBoxNamingPath(dialog, error == ERROR_INVALID_NAME ? Message::FileNameNotValid : Message::FileMissing, full,
             MB_OK | MB_ICONERROR);
        return true;
    }
    if (request->dialog == FileDialog::Save) {
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (ShowBoxNamingPath(dialog, Message::ReplaceQuestion, full, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) !=
                IDYES) {
                return true;
            }
        } else if (error == ERROR_PATH_NOT_FOUND) {
            ShowBoxNamingPath(dialog, Message::FolderMissing, full.substr(0, full.find_last_of(L'\\')),
                              MB_OK | MB_ICONERROR);
            return true;
        } else if (error != ERROR_FILE_NOT_FOUND) {
            ShowBoxNamingPath(dialog, Message::FileNameNotValid, full, MB_OK | MB_ICONERROR);
            return true;
        }
    }
    full.copy(request->path, full.size());
    request->path[full.size()] = L'\0';
    request->taken = true;
    // The dialog ends as when cancelled, cleaning up after itself.
    CallWindowProcW(dialogProcedure, dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    return true;
}

LRESULT CALLBACK GuardedDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto procedure = reinterpret_cast<WNDPROC>(GetPropW(dialog, PROCEDURE_PROPERTY));
    auto* request = static_cast<DialogRequest*>(GetPropW(dialog, REQUEST_PROPERTY));
    // OK, or Enter in the name box, which the dialog turns into OK.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && TakeLongName(dialog, request, procedure)) return 0;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
        RemovePropW(dialog, PROCEDURE_PROPERTY);
        RemovePropW(dialog, REQUEST_PROPERTY);
    }
    return CallWindowProcW(procedure, dialog, message, wParam, lParam);
}

bool ClassOfIsCombo(HWND window) {
    wchar_t name[32] = L"";
    GetClassNameW(window, name, 32);
    return lstrcmpiW(name, L"ComboBox") == 0;
}

// The hook's own dialog is an empty child of the file dialog; it only serves
// to reach the file dialog before the user types.
UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return 0;
    HWND dialog = GetParent(hook);
    auto* request = reinterpret_cast<DialogRequest*>(reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData);
    SetPropW(dialog, REQUEST_PROPERTY, request);
    SetPropW(dialog, PROCEDURE_PROPERTY, reinterpret_cast<HANDLE>(GetWindowLongPtrW(dialog, GWLP_WNDPROC)));
    SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GuardedDialogProcedure));
    // Room for any name Windows takes, so that none is cut while typed.
    HWND box = FileNameBox(dialog);
    SendMessageW(box, ClassOfIsCombo(box) ? CB_LIMITTEXT : EM_LIMITTEXT, JOB_PATH_SIZE - 1, 0);
    return 0;
}

}  // namespace

void AskForPath(HWND owner, FileDialog dialog, const char* filter, int filterSize, const wchar_t* defaultExtension,
                wchar_t* path) {
    path[0] = L'\0';
    if (CloseAskedDuringJob()) return;
    const std::wstring wideFilter = FromWindows1252(filter, filterSize);
    DialogRequest request{dialog, defaultExtension, path, false};
    OPENFILENAMEW chooser{};
    // The size of the record before Windows 2000 grew it: the dialog without a places bar.
    chooser.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    chooser.hwndOwner = owner;
    chooser.lpstrFilter = wideFilter.c_str();
    chooser.lpstrFile = path;
    chooser.nMaxFile = JOB_PATH_SIZE;
    chooser.lpstrDefExt = defaultExtension;
    chooser.Flags = (dialog == FileDialog::Open ? OPEN_DIALOG_FLAGS : SAVE_DIALOG_FLAGS) | OFN_ENABLEHOOK;
    chooser.lpfnHook = FileDialogHook;
    chooser.lCustData = reinterpret_cast<LPARAM>(&request);
    const BOOL chosen = dialog == FileDialog::Open ? GetOpenFileNameW(&chooser) : GetSaveFileNameW(&chooser);
    // The window was asked to close while a dialog of the job was open: the
    // job asks for nothing more, and ends as cancelled, so that the window
    // closes.
    if (CloseAskedDuringJob()) {
        path[0] = L'\0';
        return;
    }
    if (chosen || request.taken) return;

    path[0] = L'\0';
    // Nothing chosen: a cancelled dialog says nothing; a dialog that failed says why.
    const DWORD error = CommDlgExtendedError();
    if (error == 0) return;
    if (error == FNERR_BUFFERTOOSMALL) {
        ShowBoxNamingPath(owner, Message::PathTooLongForWindows, L"", MB_OK | MB_ICONERROR);
    } else if (error == FNERR_INVALIDFILENAME) {
        ShowBoxNamingPath(owner, Message::DialogNameNotValid, L"", MB_OK | MB_ICONERROR);
    } else {
        ShowBoxNamingPath(owner, Message::DialogFailed, std::to_wstring(error), MB_OK | MB_ICONERROR);
    }
}
