// What quillon-cli says when it cannot give a closed standard stream a
// harmless place, as Windows-1252 bytes like the other texts (\xE9 is e
// acute, \xE0 a grave).
#pragma once

#include <string>

// Descriptor `descriptor` (0, 1 or 2) was closed and the null device could
// not be opened in its place: the first file of the job would take it.
inline std::string UnopenedStandardStreamText(int descriptor, const std::string& reason) {
    static const char* const NAMES[] = {"l'entr\xE9" "e standard", "la sortie standard", "l'erreur standard"};
    return std::string(NAMES[descriptor]) + " est ferm\xE9" "e et /dev/null ne peut \xEA" "tre ouvert \xE0 sa place" +
           (reason.empty() ? "" : " (" + reason + ")") +
           " : un fichier du travail prendrait son num\xE9ro ; rien n'est fait";
}

// An interruption came during the final copy of the output to a standard
// output that is a regular file: what the copy had written is taken back.
inline constexpr char OUTPUT_COPY_UNDONE_TEXT[] =
    "interrompu pendant la copie vers la sortie standard : le fichier de la sortie est remis \xE0 la taille qu'il "
    "avait avant elle, sans rien de ce travail";
