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

// A name that Windows keeps for a device in every folder (NUL.txt is NUL):
// the window takes no device for a file, neither to read nor to write, since
// a user who types "NUL" in a file dialog means a file of that name.
inline constexpr char DEVICE_NAME_REASON[] =
    "ce nom est r\xE9serv\xE9 \xE0 un p\xE9riph\xE9rique de Windows (CON, PRN, AUX, NUL, COM1 \xE0 COM9, "
    "LPT1 \xE0 LPT9), pas \xE0 un fichier";
