// The window's French texts about file names, as Windows-1252 bytes (\xE9 is
// e acute): what the file dialogs' own checks would have said of a name too
// long for them to take, and why a dialog gave no name.
#pragma once

inline constexpr char FILE_NOT_FOUND_TEXT[] = "Ce fichier n'existe pas :\n";
inline constexpr char FOLDER_NOT_FOUND_TEXT[] = "Ce dossier n'existe pas :\n";
inline constexpr char IS_A_FOLDER_TEXT[] = "C'est un dossier, pas un fichier :\n";
inline constexpr char NAME_NOT_VALID_TEXT[] = "Ce nom de fichier n'est pas valide :\n";
inline constexpr char REPLACE_QUESTION_TEXT[] = "Ce fichier existe d\xE9j\xE0 :\n";
inline constexpr char REPLACE_QUESTION_END_TEXT[] = "\n\nVoulez-vous le remplacer ?";
inline constexpr char NAME_TOO_LONG_TEXT[] =
    "Ce nom de fichier est trop long : Windows ne prend pas de chemin de plus de 32 767 caract\xE8res.";
inline constexpr char DIALOG_NAME_NOT_VALID_TEXT[] = "Ce nom de fichier n'est pas valide.";
inline constexpr char DIALOG_FAILED_TEXT[] = "Le dialogue de fichier n'a pas pu s'ouvrir (erreur ";

// Why a source that is no file (a device, a pipe) cannot be read: the passes read it twice.
inline constexpr char NOT_A_FILE_REASON[] = "ce n'est pas un fichier, qui puisse \xEAtre lu deux fois";
