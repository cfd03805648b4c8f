// The French texts of quillon-cli. Erreur 001 to 004 are the window's own
// texts, converted from the bytes its message boxes show.
#include "reports.h"

#include <cerrno>

#include "console.h"
#include "cp1252.h"
#include "job_error_messages.h"
#include "job_streams.h"
#include "platform_files.h"
#include "quillon_version.h"
#include "shown_names.h"

namespace {

constexpr char PREFIX[] = "quillon-cli: ";

constexpr char HELP_TEXT[] =
    "Usage :\n"
    "  quillon-cli encrypt [--password | --password-file FICHIER] [--quiet]\n"
    "                      [--allow-line-end-change] SOURCE DESTINATION\n"
    "  quillon-cli decrypt [--password-file FICHIER] [--quiet] SOURCE DESTINATION\n"
    "  quillon-cli -h | --help | -V | --version\n"
    "\n"
    "encrypt  code le texte SOURCE dans le conteneur DESTINATION.\n"
    "decrypt  rend le texte du conteneur SOURCE dans DESTINATION.\n"
    "\n"
    "  --password               demande un nouveau mot de passe au terminal, deux\n"
    "                           fois, sans l'afficher (encrypt)\n"
    "  --password-file FICHIER  le mot de passe est la première ligne de FICHIER\n"
    "                           (UTF-8) ; FICHIER « - » est l'entrée standard, dont\n"
    "                           seule cette ligne est prise : la suite peut être\n"
    "                           SOURCE « - »\n"
    "  --quiet                  pas de barre de progression\n"
    "  --allow-line-end-change  crypte même un texte dont les fins de ligne\n"
    "                           changeront au décryptage (encrypt, sous Windows)\n"
    "\n"
    "Un mot de passe a de 1 à 29 caractères, tous de Windows-1252 ; il ne se donne\n"
    "jamais sur la ligne de commande. decrypt le demande au terminal quand le\n"
    "conteneur en a un et que --password-file manque.\n"
    "SOURCE « - » est l'entrée standard ; une entrée standard ou un tube est d'abord\n"
    "copié dans un fichier temporaire (TMPDIR). DESTINATION « - » est la sortie\n"
    "standard, écrite là où elle en est, une fois le travail réussi ; un fichier\n"
    "DESTINATION existant n'est remplacé qu'une fois le travail réussi.\n"
    "\n"
    "Le code est une substitution fixe, la même dans chaque copie du programme : il\n"
    "protège un texte d'un coup d'oeil, pas de qui a le programme ou étudie un\n"
    "conteneur. Le mot de passe est rangé dans le conteneur, dans le même code.\n"
    "\n"
    "Code de sortie : 0 réussite, 1 échec du travail, 2 erreur d'usage.\n";

}  // namespace

std::string ReasonForError(int errorNumber) {
    switch (errorNumber) {
        case ENOENT: return "fichier ou dossier introuvable";
        case EACCES:
        case EPERM: return "accès refusé";
        case EISDIR: return "c'est un dossier";
        case ENOTDIR: return "un élément du chemin n'est pas un dossier";
        case ENOSPC: return "plus de place sur le disque";
#if defined(EDQUOT)
        case EDQUOT: return "quota de disque dépassé";
#endif
        case EFBIG: return "fichier trop grand";
        case EIO: return "erreur d'entrée-sortie";
        case EROFS: return "système de fichiers en lecture seule";
        case ENAMETOOLONG: return "nom trop long";
        case EPIPE: return "le programme qui lisait la sortie s'est arrêté (tube fermé)";
        case EBADF: return "descripteur inutilisable : fermé, ou pas ouvert dans ce sens";
        case ELOOP: return "trop de liens symboliques à suivre : une boucle";
        case ENXIO: return "aucun programme ne lit ce tube, ou le périphérique est absent";
        case ENODEV: return "périphérique absent";
        case EINTR: return "interrompu par un signal";
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case EAGAIN: return "ressource momentanément indisponible";
        case ENFILE: return "trop de fichiers ouverts sur le système";
        case EMFILE: return "trop de fichiers ouverts par le programme";
        case EBUSY: return "fichier ou périphérique occupé";
#if defined(ETXTBSY)
        case ETXTBSY: return "fichier d'un programme en cours d'exécution";
#endif
#if defined(EOPNOTSUPP)
        case EOPNOTSUPP: return "opération que ce système de fichiers ne permet pas";
#endif
        default: return "";
    }
}

std::string ClosedDescriptorReason(int descriptor) {
    if (descriptor == STANDARD_INPUT_DESCRIPTOR) return "l'entrée standard est fermée";
    if (descriptor == STANDARD_OUTPUT_DESCRIPTOR) return "la sortie standard est fermée";
    return "le descripteur " + std::to_string(descriptor) + " est fermé";
}

std::string RefusedOutputDescriptorReason(int descriptor, int error) {
    if (error != EBADF) return ReasonForError(error);
    if (descriptor == STANDARD_OUTPUT_DESCRIPTOR) return "la sortie standard est ouverte en lecture seule";
    return "le descripteur " + std::to_string(descriptor) + " est ouvert en lecture seule";
}

std::string ReasonForRefusedSource(SourceOpening opening, int error) {
    switch (opening) {
        case SourceOpening::Failed:
            return ReasonForOpenFailure(error);
        case SourceOpening::Folder:
            return ReasonForError(EISDIR);
        case SourceOpening::NotRegular:
            return "c'est un périphérique ; la source est un fichier, un tube ou l'entrée standard";
        case SourceOpening::NoWriter:
            return "c'est un tube nommé qu'aucun programme n'écrit";
        case SourceOpening::Socket:
            return "c'est un socket, qui ne s'ouvre pas comme un fichier ; passez ce qu'il donne par "
                   "un tube ou l'entrée standard";
        case SourceOpening::Opened:
        case SourceOpening::Stream:
            break;
    }
    return "";
}

void ReportJobError(JobOutcome failure, const std::string& file, const std::string& reason) {
    std::string text = Cp1252ToUtf8(JobOutcomeMessage(failure));
    if (!reason.empty()) text += " (" + reason + ")";
    ReportProblem(file, text);
}

void ReportProblem(const std::string& file, const std::string& text) {
    std::string line = PREFIX;
    if (!file.empty()) line += ShownName(file) + ": ";
    WriteText(ConsoleStream::Error, line + text + "\n");
}

void ReportUsageError(const std::string& problem) {
    WriteText(ConsoleStream::Error, std::string(PREFIX) + problem +
                                        "\nEssayez « quillon-cli --help » pour l'aide.\n");
}

void PrintHelp() {
    WriteText(ConsoleStream::Output, HELP_TEXT);
}

void PrintVersion() {
    WriteText(ConsoleStream::Output, "quillon-cli " QUILLON_VERSION "\n");
}
