// Why a job's output did not take its destination's place, in the words both
// front ends show after Erreur 003: Windows-1252 bytes, as the window shows
// them; quillon-cli converts them.
#pragma once

// A destination that was not there when the job began, and that another
// program created meanwhile: its file is not replaced by one it never saw.
inline constexpr char CREATED_MEANWHILE_REASON[] =
    "le fichier a \xE9t\xE9 cr\xE9\xE9 pendant le travail ; il est laiss\xE9 tel quel";
