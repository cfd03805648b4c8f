// quillon-cli decrypt: a container becomes its text again, as "&Décrypter"
// does it, with the password from a file or the terminal when it has one.
#include <cerrno>
#include <string>

#include "job_files.h"
#include "jobs.h"
#include "messages.h"
#include "passwords.h"
#include "quillon_engine.h"
#include "terminal_progress.h"

int RunDecryptJob(const CliConfig& config) {
    std::string password;
    if (!config.passwordFile.empty() && !ReadPasswordFile(config.passwordFile, &password)) {
        return EXIT_JOB_FAILED;
    }

    static JobFiles files;
    if (!OpenJobSource(config, &files) || !OpenJobDestination(&files)) return EXIT_JOB_FAILED;

    appState.progressDisplay = ChooseProgressDisplay(config.quiet);
    errno = 0;  // what the header's reading leaves here says why it failed, if it does
    PrepareDecryption();
    if (appState.readFailed) {
        const std::string reason = ReasonForError(errno);
        AbandonJob(&files);
        ReportJobError(JobError::CannotRead, files.source, reason);
        return EXIT_JOB_FAILED;
    }
    if (appState.containerInvalid) {
        AbandonJob(&files);
        ReportJobError(JobError::NotAContainer, files.source);
        return EXIT_JOB_FAILED;
    }

    if (appState.passwordMode == 1) {
        if (config.passwordFile.empty() && !AskPassword(files.source, &password)) {
            return AbandonJob(&files);
        }
        PutPasswordEntry(password);
        CheckPassword();
        if (appState.verifyResult != 0) {
            AbandonJob(&files);
            ReportJobError(JobError::WrongPassword, files.source);
            return EXIT_JOB_FAILED;
        }
    }
    errno = 0;  // what the pass leaves here says why it failed, if it does
    RunDecryption();
    return FinishJob(&files);
}
