// The lines that say what a replaced file could not keep.
#include "replace_notes.h"

#include "commit_messages.h"
#include "cp1252.h"
#include "platform_files.h"
#include "reports.h"
#include "shown_names.h"

ReplaceNotes NotesOf(const SafeOutput& output) {
    return {output.direct ? 0 : output.replacedLinks, output.ownerChanged, output.groupChanged};
}

void SayWhatWasNotKept(const std::string& destination, const ReplaceNotes& notes) {
    if (notes.links > 1) {
        const unsigned long others = notes.links - 1;
        ReportProblem(destination, "attention : ce fichier avait " + std::to_string(notes.links) +
                                       " noms (liens physiques) ; seul celui-ci a le nouveau contenu, " +
                                       (others == 1 ? std::string("l'autre garde")
                                                    : "les " + std::to_string(others) + " autres gardent") +
                                       " l'ancien");
    }
    if (notes.ownerChanged || notes.groupChanged) {
        ReportProblem(destination,
                      notes.ownerChanged
                          ? std::string("attention : son propriétaire n'a pas pu être gardé (seul root peut donner "
                                        "un fichier à un autre utilisateur) : le nouveau fichier vous appartient") +
                                (notes.groupChanged ? ", avec votre groupe" : "")
                          : "attention : son groupe n'a pas pu être gardé (vous n'en êtes pas membre) : le "
                            "nouveau fichier a votre groupe");
    }
}

void SayWhatTheCommitLeft(const std::string& destination, const SafeOutput& output) {
    const std::string reason = ReasonForSystemCode(output.leftError);
    if (output.outputLeftAt[0] != '\0') {
        ReportProblem(destination, Cp1252ToUtf8(OutputNameLeftText(ShownName(output.outputLeftAt), reason)));
    }
    if (output.previousLeftAt[0] != '\0') {
        ReportProblem(destination, Cp1252ToUtf8(PreviousLeftText(ShownName(output.previousLeftAt), reason)));
    }
}

std::string WhereTheCommitLeftFiles(const SafeOutput& output, const std::string& reason) {
    const std::string previous = output.previousLeftAt[0] != '\0' ? ShownName(output.previousLeftAt) : "";
    return Cp1252ToUtf8(ReplaceLeftFilesText(ShownName(output.outputLeftAt), previous, reason));
}
