// The texts of the four errors that end a job, shown by the window's message
// boxes and by quillon-cli alike. They are Windows-1252 bytes, as the window
// shows them; quillon-cli converts them for its terminal. Accented letters
// are escapes, so that the bytes do not depend on how this file is saved
// (\xE9 is e acute).
//
// They live beside the engine rather than in it: the engine reports flags and
// knows nothing of what a user reads.
#pragma once

#include "job_outcome.h"

// The ten blanks at its end belong to the text, which the window shows byte
// for byte.
inline constexpr char WRONG_PASSWORD_MESSAGE[] = "Erreur 001: Le Password saisit est incorrect !          ";
inline constexpr char NOT_A_CONTAINER_MESSAGE[] = "Erreur 002: Ce fichier n'est pas un fichier Quillon valide !";
inline constexpr char CANNOT_WRITE_MESSAGE[] = "Erreur 003: Impossible d'\xE9" "crire le fichier g\xE9n\xE9r\xE9 !";
inline constexpr char CANNOT_READ_MESSAGE[] = "Erreur 004: Impossible de lire le fichier source !";

// The text that presents a job's outcome, or null for an outcome that says
// nothing (done, or a cancelled dialog). A source that changed during the job
// was not read as it is: the user hears that it could not be read.
inline constexpr const char* JobOutcomeMessage(JobOutcome outcome) {
    switch (outcome) {
        case JobOutcome::WrongPassword: return WRONG_PASSWORD_MESSAGE;
        case JobOutcome::NotAContainer: return NOT_A_CONTAINER_MESSAGE;
        case JobOutcome::CannotWrite: return CANNOT_WRITE_MESSAGE;
        case JobOutcome::CannotRead:
        case JobOutcome::SourceChanged: return CANNOT_READ_MESSAGE;
        case JobOutcome::Done:
        case JobOutcome::Cancelled: break;
    }
    return nullptr;
}
