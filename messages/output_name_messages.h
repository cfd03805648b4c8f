// What quillon-cli says when it names its output itself, from SOURCE alone,
// as gzip does: Windows-1252 bytes, as in the other texts here; quillon-cli
// converts them (\xE0 is a grave, \xE8 e grave, \xE9 e acute, \xEA e
// circumflex, \xAB and \xBB the French quotation marks).
#pragma once

// A container whose name does not end in .qL2 (in any case), or is nothing
// but it: no text's name can be taken from it.
inline constexpr char NO_CONTAINER_EXTENSION_REASON[] =
    "le nom ne finit pas par .qL2 apr\xE8s un nom de fichier : le nom du texte \xE0 \xE9" "crire "
    "ne peut pas en \xEAtre tir\xE9 ; donnez DESTINATION";

// A text whose name already ends in .qL2: it is most likely a container, and
// its output would take its own name.
inline constexpr char ALREADY_CONTAINER_EXTENSION_REASON[] =
    "le nom finit d\xE9j\xE0 par .qL2 : c'est sans doute d\xE9j\xE0 un fichier Quillon ; "
    "donnez DESTINATION pour le crypter quand m\xEAme";

// A name that ends in a folder's separator names no file to name the output after.
inline constexpr char NO_FILE_NAME_REASON[] =
    "ce nom est celui d'un dossier, pas d'un fichier : le nom du fichier \xE0 \xE9" "crire ne peut "
    "pas en \xEAtre tir\xE9 ; donnez DESTINATION";

// A SOURCE that is a descriptor of the program's (/dev/stdin, /dev/fd/N,
// whatever it leads to) or is read as a stream (a pipe, a socket), not a
// file that stands in a folder: a name beside it would be one in /dev or
// /proc, as gzip refuses it too.
inline constexpr char NO_NAME_FOR_STREAM_REASON[] =
    "c'est un tube, un flux ou un descripteur du programme (/dev/stdin, /dev/fd/N), pas un fichier "
    "dans un dossier : aucun nom ne peut en \xEAtre tir\xE9 pour le r\xE9sultat ; donnez DESTINATION, "
    "ou \xAB - \xBB pour la sortie standard";

// The file that the output's own name leads to exists: it is not replaced
// without --force, before the job nor at its commit.
inline constexpr char OUTPUT_EXISTS_REASON[] =
    "le fichier existe d\xE9j\xE0 ; il est laiss\xE9 tel quel (--force pour le remplacer)";
