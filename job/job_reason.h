// Why a step of a job's life stopped it, as a code: the front ends word it
// (messages/job_reasons.h), from the details the job keeps (job.h).
#pragma once

enum class JobReason {
    None,               // the step went through: the job goes on (or, at its end, is done)
    OutcomeSaysAll,     // the outcome's own text says all: a wrong password, no container, a cancel
    SourceRefused,      // Job::sourceOpening says what the source is; for Failed, the error fields why
    SourceUnwatchable,  // the system cannot say what the source is, so a change would go unseen
    SourceChanged,      // the source was cut, grew, was rewritten or replaced during the job
    ReadFailed,         // a read of the source failed: Job::errorNumber (0 when unknown)
    WriteFailed,        // a write of the output failed: Job::errorNumber (0 when unknown)
    DiskFull,           // a write of the output found no room left on the disk
    OutputRefused,      // the safe output refused the destination or its commit: Job::output says why
    CreatedMeanwhile,   // the destination was not there as the job began; another program made it since
    DestinationReplaced,  // another file took the destination's place during the job
    OutputIsSource,     // a destination written in place is the source itself
    DestinationHeld,    // (Windows) the replace could not delete the destination: Job::systemError
    HandedOutputFailed, // the front end's own output could not take the result: Job::errorNumber
    DestinationExists,  // Job::keepExisting, and a file stands at the destination: it is left alone
};
