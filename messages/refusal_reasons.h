// Why a front end refuses a destination before the job, where the system
// itself has no reason to give: Windows-1252 bytes, as the window shows them;
// quillon-cli converts them.
#pragma once

// A file the user made read-only (the attribute on Windows, no write
// permission for its owner on Linux) is not replaced.
inline constexpr char READ_ONLY_REASON[] = "le fichier est en lecture seule";
