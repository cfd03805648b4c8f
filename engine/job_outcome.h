// How a job ends, decided in one place from the flags that the engine's
// operations and the password dialog leave in appState; the front ends only
// present it.
#pragma once

enum class JobOutcome {
    Done,           // nothing stopped the job: after a step before the pass, it goes on
    WrongPassword,  // the entry did not match the container's password
    Cancelled,      // the password dialog was cancelled: nothing to say
    NotAContainer,  // the source holds no container
    CannotRead,     // reading the source failed
    CannotWrite,    // writing, flushing or closing the output failed
    SourceChanged,  // the source was cut or grew between the count and the pass
};

// The step of the job just done when its outcome is asked.
enum class JobStep {
    HeaderRead,       // PrepareDecryption
    PasswordChecked,  // CheckPassword, or the password dialog cancelled
    PassRun,          // RunEncryption or RunDecryption
};

// The outcome of the job so far. verifyResult counts only right after the
// password step (it keeps its value from one job to the next), and only for
// a container with a password. A read error comes first, a changed source
// before a failed write: a source that grows can fill the disk.
JobOutcome DecideJobOutcome(JobStep stepDone);
