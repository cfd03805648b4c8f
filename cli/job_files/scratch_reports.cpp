// The folder for temporary files, named as the cause of a failed job.
#include "scratch_reports.h"

#include "job_streams.h"
#include "options.h"
#include "reports.h"
#include "shown_names.h"

void ReportScratchFolderFailure(ScratchUse use, const std::string& name, int error) {
    const std::string reason = ReasonForScratchFailure(error);
    std::string text = std::string("le dossier des fichiers temporaires (") + SCRATCH_FOLDER_SETTING +
                       ") ne peut servir" + (reason.empty() ? "" : " (" + reason + ")") + " ; ";
    if (use == ScratchUse::Source) {
        text += (name == STANDARD_INPUT_NAME ? std::string("l'entrée standard") : "la source " + ShownName(name)) +
                " doit y être copiée pour être lue : rien n'est écrit";
    } else {
        text += "la sortie y attend la fin du travail : rien n'est écrit sur " +
                (name == STANDARD_OUTPUT_NAME ? std::string("la sortie standard") : ShownName(name));
    }
    const std::string folder = ScratchFolder();
    ReportProblem(folder.empty() ? std::string(SCRATCH_FOLDER_SETTING) : folder, text);
}
