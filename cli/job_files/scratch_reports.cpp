// The folder for temporary files, named as the cause of a failed job.
#include "scratch_reports.h"

#include "cli_texts.h"
#include "job_streams.h"
#include "options.h"
#include "reports.h"
#include "shown_names.h"

// Builds one line in nested steps: the system's reason goes into the text about the folder, and
// that into a sentence naming what needed it. On Windows the reason comes from the last
// OpenScratchFile, so call this before another one.
void ReportScratchFolderFailure(ScratchUse use, const std::string& name, int error) {
    const std::string reason = ReasonForScratchFailure(error);
    const std::string unusable =
        reason.empty() ? CliText(Message::ScratchFolderUnusable, {SCRATCH_FOLDER_SETTING})
                       : CliText(Message::ScratchFolderUnusableBecause, {SCRATCH_FOLDER_SETTING, reason});
    std::string text;
    if (use == ScratchUse::Source) {
        // "-" names both standard streams, so `use` has to settle which one is meant.
        text = name == STANDARD_INPUT_NAME ? CliText(Message::ScratchForStandardInput, {unusable})
                                           : CliText(Message::ScratchForSource, {unusable, ShownName(name)});
    } else {
        text = name == STANDARD_OUTPUT_NAME ? CliText(Message::ScratchForStandardOutput, {unusable})
                                            : CliText(Message::ScratchForOutput, {unusable, ShownName(name)});
    }
    const std::string folder = ScratchFolder();
    // ScratchFolder can be empty on Windows; the setting's name then takes the folder's place.
    ReportProblem(folder.empty() ? std::string(SCRATCH_FOLDER_SETTING) : folder, text);
}
