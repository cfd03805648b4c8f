// quillon-cli decrypt: a container becomes its text again, as "&Décrypter"
// does it, with the password from a file or the terminal when it has one.
// The header is read and the password checked before any output exists, so
// that a refused or abandoned job never had a file to leave behind.
#include <cerrno>
#include <string>

#include "job_files.h"
#include "jobs.h"
#include "messages.h"
#include "passwords.h"
#include "quillon_engine.h"
#include "terminal_progress.h"
#include "wiping.h"

namespace {

// Reads the header; false when the job cannot go on (reported).
bool HeaderIsUsable(JobFiles* files) {
    AnnounceCounting();
    errno = 0;  // what the header's reading leaves here says why it failed, if it does
    PrepareDecryption();
    ClearProgressLine();
    if (appState.readFailed) {
        const std::string reason = ReasonForError(errno);
        AbandonJob(files);
        ReportJobError(JobError::CannotRead, files->source, reason);
        return false;
    }
    if (appState.containerInvalid) {
        AbandonJob(files);
        ReportJobError(JobError::NotAContainer, files->source);
        return false;
    }
    return true;
}

// Takes the password, when the container has one; false when the job cannot
// go on (reported).
bool PasswordIsRight(const CliConfig& config, JobFiles* files, SecretText* password) {
    if (appState.passwordMode != 1) return true;
    if (config.passwordFile.empty() && !AskPassword(files->source, &password->text)) {
        AbandonJob(files);
        return false;
    }
    PutPasswordEntry(password->text);
    CheckPassword();
    if (appState.verifyResult == 0) return true;
    AbandonJob(files);
    ReportJobError(JobError::WrongPassword, files->source);
    return false;
}

}  // namespace

int RunDecryptJob(const CliConfig& config) {
    SecretText password;
    if (!config.passwordFile.empty() && !ReadPasswordFile(config.passwordFile, &password.text)) {
        return EXIT_JOB_FAILED;
    }

    static JobFiles files;
    if (!OpenJobSource(config, &files) || !HoldOutputForHeader(&files)) return EXIT_JOB_FAILED;
    appState.progressDisplay = ChooseProgressDisplay(config.quiet);
    if (!HeaderIsUsable(&files) || !PasswordIsRight(config, &files, &password)) return EXIT_JOB_FAILED;
    if (!OpenJobDestination(&files)) return EXIT_JOB_FAILED;
    errno = 0;  // what the pass leaves here says why it failed, if it does
    RunDecryption();
    return FinishJob(&files);
}
