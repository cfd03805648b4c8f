// The program's French texts, as Windows-1252 bytes: accented letters are
// written as escapes so that the bytes do not depend on how a source file is
// saved (\xE9 e acute, \xE8 e grave).
#pragma once

inline constexpr char WINDOW_TITLE[] = "Quillon Version 1.0";

inline constexpr char UNKNOWN_FILE_TEXT[] = "Inconnu";
inline constexpr char PERCENT_AT_REST_TEXT[] = "  0%";

// The first line keeps its ten leading blanks; lines are split by a bare line feed.
inline constexpr char ABOUT_TEXT[] =
    "          Crypteur de fichier universel,\n"
    "D\xE9velopp\xE9 par l'\xE9quipe du projet Quillon\n"
    "\n"
    "Contact : le suivi des tickets (issues) du projet Quillon";

// The first text ends in ten blanks, as it always has.
inline constexpr char WRONG_PASSWORD_MESSAGE[] = "Erreur 001: Le Password saisit est incorrect !          ";
inline constexpr char NOT_A_CONTAINER_MESSAGE[] = "Erreur 002: Ce fichier n'est pas un fichier Quillon valide !";
inline constexpr char CANNOT_WRITE_MESSAGE[] = "Erreur 003: Impossible d'\xE9" "crire le fichier g\xE9n\xE9r\xE9 !";
inline constexpr char CANNOT_READ_MESSAGE[] = "Erreur 004: Impossible de lire le fichier source !";
