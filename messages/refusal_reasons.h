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
