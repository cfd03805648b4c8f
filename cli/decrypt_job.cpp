// quillon-cli decrypt: a container becomes its text again, as "&Décrypter"
// does it, with the password from a file or the terminal when it has one.
// The header is read and the password checked before any output exists, so
// that a refused or abandoned job never had a file to leave behind.
#include <string>

#include "job_files.h"
#include "jobs.h"
#include "passwords.h"
#include "quillon_engine.h"
#include "reports.h"
#include "terminal_progress.h"
#include "wiping.h"

namespace {

// Reads the header; false when the job cannot go on (reported).
bool HeaderIsUsable(JobFiles* files) {
    AnnounceCounting();
    StartCliJobStep(files);
    PrepareDecryption();
    ClearProgressLine();
    return ContinueOrReportAfterStep(JobStep::HeaderRead, files);
}

// Takes the password, when the container has one, and checks it; false when
// the job cannot go on (reported, or an abandoned prompt that said why).
bool PasswordIsRight(const CliConfig& config, JobFiles* files, SecretText* password) {
    if (appState.passwordMode == PASSWORD_MODE_ON) {
        if (!config.passwordFile.empty() || AskPassword(files->source, &password->text)) {
            PutPasswordEntry(password->text);
            WipeText(&password->text);
            CheckPassword();
            ForgetPasswords();
        } else {
            appState.verifyResult = VERIFY_CANCELLED;
        }
    }
    return ContinueOrReportAfterStep(JobStep::PasswordChecked, files);
}

}  // namespace

int RunDecryptJob(const CliConfig& config) {
    SecretText password;
    if (!config.passwordFile.empty() && !ReadPasswordFile(config.passwordFile, &password.text)) {
        return EXIT_JOB_FAILED;
    }

    // Static: the interruption handler holds the address of its output until
    // the job ends, and the record is large. Initialised as a job begins.
    static JobFiles files;
    files = JobFiles{};
    if (!OpenCliSource(config, &files) || !HoldOutputForHeader(&files)) return EXIT_JOB_FAILED;
    appState.progressDisplay = ChooseProgressDisplay(config.quiet);
    if (!HeaderIsUsable(&files) || !PasswordIsRight(config, &files, &password)) return EXIT_JOB_FAILED;
    if (!OpenCliDestination(&files)) return EXIT_JOB_FAILED;
    StartCliJobStep(&files);
    RunDecryption();
    return EndCliJobAfterPass(&files);
}
