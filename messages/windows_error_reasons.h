// Why a file could not be opened or written on Windows, in French, for the
// system's error codes (GetLastError) that users meet: the system's own texts
// come in the language of Windows, and not in French everywhere. Windows-1252
// bytes, as the window shows them; quillon-cli converts them. Only Windows
// code includes this header.
#pragma once

#include <windows.h>

#include "windows_error_codes.h"

struct WindowsErrorReason {
    DWORD code;
    const char* reason;
};

inline constexpr WindowsErrorReason WINDOWS_ERROR_REASONS[] = {
    {ERROR_FILE_NOT_FOUND, "fichier introuvable"},
    {ERROR_PATH_NOT_FOUND, "le dossier n'existe pas"},
    {ERROR_INVALID_DRIVE, "ce lecteur n'existe pas"},
    {ERROR_BAD_NETPATH, "chemin r\xE9seau introuvable"},
    {ERROR_BAD_NET_NAME, "nom de partage r\xE9seau introuvable"},
    {ERROR_ACCESS_DENIED, "acc\xE8s refus\xE9"},
    {ERROR_SHARING_VIOLATION, "le fichier est utilis\xE9 par un autre programme"},
    {ERROR_LOCK_VIOLATION, "le fichier est verrouill\xE9 par un autre programme"},
    {ERROR_INVALID_NAME, "nom de fichier non valide"},
    {ERROR_BAD_PATHNAME, "chemin non valide"},
    {ERROR_DIRECTORY, "nom de dossier non valide"},
    {ERROR_FILENAME_EXCED_RANGE, "nom trop long"},
    {ERROR_DIRECTORY_NOT_SUPPORTED, "c'est un dossier"},
    {ERROR_DISK_FULL, "plus de place sur le disque"},
    {ERROR_HANDLE_DISK_FULL, "plus de place sur le disque"},
    {ERROR_WRITE_PROTECT, "le disque est prot\xE9g\xE9 en \xE9" "criture"},
    {ERROR_NOT_READY, "le lecteur n'est pas pr\xEA" "t"},
    {ERROR_CANT_RESOLVE_FILENAME, "lien symbolique impossible \xE0 suivre"},
    {ERROR_TOO_MANY_OPEN_FILES, "trop de fichiers ouverts"},
    {ERROR_GEN_FAILURE, "le p\xE9riph\xE9rique ne r\xE9pond pas"},
    {ERROR_CRC, "erreur de lecture ou d'\xE9" "criture sur le disque"},
    // What the system's replace of a file may say.
    {ERROR_UNABLE_TO_REMOVE_REPLACED, "le fichier \xE0 remplacer n'a pas pu \xEAtre retir\xE9"},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT, "le nouveau fichier n'a pas pu prendre la place de l'ancien"},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, "le nouveau fichier n'a pas pu prendre la place de l'ancien, mis de c\xF4t\xE9"},
};

// Said of a name that Windows keeps for a device in every folder (CON, LPT1)
// when that device cannot be opened.
inline constexpr char RESERVED_DEVICE_NAME_REASON[] =
    "ce nom est r\xE9serv\xE9 \xE0 un p\xE9riph\xE9rique de Windows, comme CON, PRN, AUX, COM1 ou LPT1, "
    "qui ne peut pas \xEAtre ouvert";

// The reason for `code`, or null for a code not named here.
inline const char* WindowsErrorReasonFor(DWORD code) {
    for (const WindowsErrorReason& entry : WINDOWS_ERROR_REASONS) {
        if (entry.code == code) return entry.reason;
    }
    return nullptr;
}
