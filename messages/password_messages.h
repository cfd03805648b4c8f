// What both front ends say of a password that breaks the program's rules, as
// the Windows-1252 bytes the window shows; quillon-cli converts them (\xE8 is
// e grave, \xAB and \xBB the French quotation marks, \xA3 the pound sign).
#pragma once

#include <cstddef>
#include <string>

// A password is kept as Windows-1252 bytes, whatever the system types it in.
inline constexpr char PASSWORD_NOT_WINDOWS_1252_TEXT[] =
    "le mot de passe contient un caract\xE8re qui n'existe pas en Windows-1252";

// The byte 0xA3 ends a password in the engine's buffers: a new password that
// holds it keeps only the characters in front of it, `kept` of them.
inline std::string EndMarkCutText(std::size_t kept) {
    return "attention : le caract\xE8re \xAB \xA3 \xBB termine un mot de passe ; seuls les " + std::to_string(kept) +
           " caract\xE8res qui le pr\xE9" "c\xE8" "dent comptent";
}

// A new password that starts with the end mark is empty once cut there: a
// container made with it would open with an empty entry.
inline constexpr char EMPTY_BEFORE_END_MARK_TEXT[] =
    "le mot de passe commence par \xAB \xA3 \xBB, qui le termine : il serait vide, et un mot de passe vide ne "
    "prot\xE8ge rien ; choisissez-en un dont le premier caract\xE8re n'est pas \xAB \xA3 \xBB";
