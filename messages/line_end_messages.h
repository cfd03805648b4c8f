// What the two front ends say of a text that would not come back the same
// from its container, with CR LF line ends: one holding an LF that no CR
// precedes, which decryption writes back as CR LF (a binary file, or a text
// with LF line ends). Windows-1252 bytes, as the window shows them;
// quillon-cli converts them.
#pragma once

#define QUILLON_LINE_ENDS_CHANGE_REASON                                                      \
    "Ce fichier ne redeviendra pas identique au d\xE9" "cryptage : ses fins de ligne seront " \
    "chang\xE9" "es, ou ce n'est pas un fichier texte."

// Why quillon-cli refuses such a source.
inline constexpr char LINE_ENDS_CHANGE_REASON[] = QUILLON_LINE_ENDS_CHANGE_REASON;
// What the window asks before it encrypts one; No is the default answer.
inline constexpr char ENCRYPT_ANYWAY_QUESTION[] = QUILLON_LINE_ENDS_CHANGE_REASON " Crypter quand m\xEAme ?";
