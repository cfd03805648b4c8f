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

struct AppState {
    // 0: the job runs without a password; 1: with one. Flipped by the
    // password check box, set to 0 by a cancelled new-password dialog and set
    // from the mode character by PrepareDecryption.
    int32_t passwordMode;
    // Outcome of the last password check: 0 match, 1 mismatch, 3 cancelled.
    int32_t verifyResult;
    // Characters the counting pass read; 64 bits so inputs over 2 GiB count right.
    int64_t charCount;
    // Percent added by each progress advance, and the percent reached so far.
    float progressStep;
    float progressTotal;
    // 1 when the front end could not open the job's input / output file.
    int32_t inputOpenFailed;
    int32_t outputOpenFailed;
    // 1 when the last pass met a read error on inputStream, or could not
    // write, flush or close outputStream. A pass with either flag set did not
    // produce a complete output.
    int32_t readFailed;
    int32_t writeFailed;
    // 1 when PrepareDecryption found no container: no ']' in the file, a
    // password field cut short before its '&', or one longer than 29
    // characters. RunDecryption must not run then.
    int32_t containerInvalid;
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
    // The byte just read by the operation now running; after a pass that read
    // to the end it holds EOF converted to a signed char (-1).
    signed char currentChar;
    // Where the passes report progress. The front end sets it before any pass.
    const ProgressDisplay* progressDisplay;
};

extern AppState appState;
