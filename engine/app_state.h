// The one record of working state shared by the engine and its front ends.
//
// Every operation of the program reads and writes these fields directly; one
// step hands its results to the next through them. There is exactly one
// instance, `appState`, zero-filled at start and alive for the whole process.
#pragma once

#include <cstdint>
#include <cstdio>

struct ProgressDisplay;

// Sizes of the fixed buffers.
constexpr int PASSWORD_BUFFER_SIZE = 30;  // 29 characters and one end byte
constexpr int FILE_TITLE_SIZE = 30;
constexpr int PATH_BUFFER_SIZE = 260;     // the platform's longest path, with its NUL

// The values of passwordMode.
constexpr int32_t PASSWORD_MODE_OFF = 0;
constexpr int32_t PASSWORD_MODE_ON = 1;

// The values of verifyResult.
constexpr int32_t VERIFY_MATCHED = 0;
constexpr int32_t VERIFY_REFUSED = 1;
constexpr int32_t VERIFY_CANCELLED = 3;

struct AppState {
    // PASSWORD_MODE_OFF: the job runs without a password; PASSWORD_MODE_ON:
    // with one. Flipped by the password check box, set to off by a cancelled
    // new-password dialog and set from the mode character by PrepareDecryption.
    int32_t passwordMode;
    // Outcome of the last password check: VERIFY_MATCHED or VERIFY_REFUSED
    // from CheckPassword, VERIFY_CANCELLED from a cancelled dialog.
    int32_t verifyResult;
    // Characters the counting pass read; 64 bits so inputs over 2 GiB count right.
    int64_t charCount;
    // Characters PrepareDecryption and ReadPasswordField read in front of the
    // body; the body pass expects charCount less these.
    int64_t headerCharCount;
    // Percent added by each progress advance, and the percent reached so far,
    // current whenever a pass calls the progress display.
    float progressStep;
    float progressTotal;
    // 1 when the front end could not open the job's input / output file.
    int32_t inputOpenFailed;
    int32_t outputOpenFailed;
    // 1 when the job met a read error on inputStream, or could not write,
    // flush or close outputStream. A pass with either flag set did not produce
    // a complete output. RunEncryption and PrepareDecryption clear these
    // flags, sourceChanged and containerInvalid as a job starts;
    // DecideJobOutcome (job_outcome.h) reads them.
    int32_t readFailed;
    int32_t writeFailed;
    // 1 when the body pass read another number of characters than the count
    // before it: the source was cut or grew during the job, and the output
    // matches neither version. A source that grows is noticed at the first
    // block past the count, where the pass stops reading.
    int32_t sourceChanged;
    // 1 when PrepareDecryption found no container: no ']' in the file, a
    // password field cut short before its '&', or one longer than 29
    // characters. RunDecryption must not run then.
    int32_t containerInvalid;
    // 1 when the last count met, with CR LF line ends, a line feed that no
    // carriage return precedes: the text would come back from its container
    // with a CR LF in its place (a binary file or a text with LF line ends).
    // Always 0 with LF line ends, where every text comes back as it is.
    int32_t bareLineFeedFound;
    // Scratch buffer for a file's title in the info panel.
    char fileTitle[FILE_TITLE_SIZE];
    // The password read from a container: its characters, the end mark 0xA3,
    // then spaces. Holds no end mark until a container with a password has
    // been read in this run.
    char storedPassword[PASSWORD_BUFFER_SIZE];
    // The password typed in a dialog: up to 29 characters followed by the end
    // mark (new password) or by a NUL (password check); spaces behind.
    char enteredPassword[PASSWORD_BUFFER_SIZE];
    char inputPath[PATH_BUFFER_SIZE];
    char outputPath[PATH_BUFFER_SIZE];
    // Opened by the front end as engine/streams.h says; closed (and set to
    // null) by the pass that runs.
    FILE* inputStream;
    FILE* outputStream;
    // The byte just read by the operation now running, current whenever a
    // pass calls the progress display; after a pass that read to the end it
    // holds EOF converted to a signed char (-1).
    signed char currentChar;
    // Where the passes report progress. The front end sets it before any pass.
    const ProgressDisplay* progressDisplay;
};

extern AppState appState;
