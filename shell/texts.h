// The window's own French texts, as Windows-1252 bytes: accented letters are
// written as escapes so that the bytes do not depend on how a source file is
// saved (\xE9 e acute). The error texts, which quillon-cli shows too, are in
// job_error_messages.h.
#pragma once

inline constexpr char WINDOW_TITLE[] = "Quillon Version 1.0";

inline constexpr char UNKNOWN_FILE_TEXT[] = "Inconnu";
inline constexpr char PERCENT_AT_REST_TEXT[] = "  0%";

// The first line keeps its ten leading blanks; lines are split by a bare line feed.
inline constexpr char ABOUT_TEXT[] =
    "          Crypteur de fichier universel,\n"
    "D\xE9velopp\xE9 par l'\xE9quipe du projet Quillon\n"
    "\n"
    "Contact : \xE9" "crivez-nous par le suivi des signalements du projet Quillon";
