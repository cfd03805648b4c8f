// Why a front end refuses a destination, before the job or at its commit,
// where the system itself has no reason to give: Windows-1252 bytes, as the
// window shows them; quillon-cli converts them.
#pragma once

// A file the user made read-only (the attribute on Windows, no write
// permission for its owner on Linux) is not replaced.
inline constexpr char READ_ONLY_REASON[] = "le fichier est en lecture seule";

// A destination that was not there when the job began, and that another
// program created meanwhile: its file is not replaced by one it never saw.
inline constexpr char CREATED_MEANWHILE_REASON[] =
    "le fichier a \xE9t\xE9 cr\xE9\xE9 pendant le travail ; il est laiss\xE9 tel quel";

// A destination that another program replaced meanwhile (an editor saving
// by rename, a file put where a dangling link stood): its file is kept.
inline constexpr char CHANGED_MEANWHILE_REASON[] =
    "le fichier a chang\xE9 pendant le travail ; il est laiss\xE9 tel quel";

// The destination's folder was renamed or replaced during the job: the
// output is put neither in the folder it went to nor in the new one.
inline constexpr char FOLDER_MOVED_REASON[] =
    "son dossier a \xE9t\xE9 d\xE9plac\xE9 ou remplac\xE9 pendant le travail : le r\xE9sultat n'est mis ni "
    "dans l'un ni dans l'autre";

// A name that Windows keeps for a device in every folder (NUL.txt is NUL):
// the window takes no device for a file, neither to read nor to write, since
// a user who types "NUL" in a file dialog means a file of that name.
inline constexpr char DEVICE_NAME_REASON[] =
    "ce nom est r\xE9serv\xE9 \xE0 un p\xE9riph\xE9rique de Windows (CON, PRN, AUX, NUL, COM1 \xE0 COM9, "
    "LPT1 \xE0 LPT9), pas \xE0 un fichier";
