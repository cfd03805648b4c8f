// quillon-cli encrypt: a text becomes a container, as "&Crypter" makes it.
#include "cli_texts.h"
#include "job_files.h"
#include "jobs.h"
#include "passwords.h"
#include "quillon_engine.h"
#include "reports.h"
#include "terminal_progress.h"
#include "wiping.h"

int RunEncryptJob(const CliConfig& config) {
    SecretText password;
    const bool withPassword = config.askPassword || !config.passwordFile.empty();
    // The password file is checked before any file is touched.
    if (!config.passwordFile.empty() && (!ReadPasswordFile(config.passwordFile, &password.text) ||
                                         !IsUsableNewPassword(config.passwordFile, password.text))) {
        return EXIT_JOB_FAILED;
    }

    // Static: the interruption handler holds the address of its output until
    // the job ends, and the record is large. Initialised as a job begins.
    static JobFiles files;
    files = JobFiles{};
    if (!OpenCliSource(config, &files)) return EXIT_JOB_FAILED;
    // Asked before the output exists, so an abandoned prompt leaves no file.
    if (config.askPassword && !AskNewPassword(&password.text)) return EndCliJobBeforePass(&files);
    if (!OpenCliDestination(&files)) return EXIT_JOB_FAILED;

    appState.passwordMode = withPassword ? PASSWORD_MODE_ON : PASSWORD_MODE_OFF;
    if (withPassword) PutNewPassword(password.text);
    WipeText(&password.text);
    appState.progressDisplay = ChooseProgressDisplay(config.quiet);
    AnnounceCounting();
    StartCliJobStep(&files);
    PrepareEncryption();
    if (appState.bareLineFeedFound != 0 && !config.allowLineEndChange) {
        ForgetPasswords();
        const int status = EndCliJobBeforePass(&files);
        ReportProblem(files.source,
                      CliText(Message::LineEndChangeRefused, {CliText(Message::LineEndsWouldChange)}));
        return status;
    }
    RunPreparedEncryption();
    ForgetPasswords();
    return EndCliJobAfterPass(&files);
}
