// The reasons that a job's end gives of itself, whatever the system says,
// shown by the window's message boxes and by quillon-cli alike behind the
// Erreur text: Windows-1252 bytes, as the window shows them; quillon-cli
// converts them.
#pragma once

#include "job_reason.h"
#include "refusal_reasons.h"

inline constexpr char SOURCE_CHANGED_REASON[] = "le fichier source a chang\xE9 pendant le travail";
inline constexpr char SOURCE_UNWATCHABLE_REASON[] =
    "le syst\xE8me ne peut dire si ce fichier change pendant le travail";
inline constexpr char DISK_FULL_REASON[] = "plus de place sur le disque";
inline constexpr char DESTINATION_REPLACED_REASON[] =
    "le fichier a chang\xE9 pendant le travail ; il est laiss\xE9 tel quel";
inline constexpr char OUTPUT_IS_SOURCE_REASON[] =
    "le fichier source est aussi la sortie : il serait relu \xE0 mesure qu'il s'\xE9" "crit ; rien n'est \xE9" "crit";

// The text of `reason`, or null for a reason whose text comes from its
// details (the system's error, what the source is, the safe output's
// refusal) or that has none.
inline constexpr const char* JobReasonText(JobReason reason) {
    switch (reason) {
        case JobReason::SourceChanged: return SOURCE_CHANGED_REASON;
        case JobReason::SourceUnwatchable: return SOURCE_UNWATCHABLE_REASON;
        case JobReason::DiskFull: return DISK_FULL_REASON;
        case JobReason::CreatedMeanwhile: return CREATED_MEANWHILE_REASON;
        case JobReason::DestinationReplaced: return DESTINATION_REPLACED_REASON;
        case JobReason::OutputIsSource: return OUTPUT_IS_SOURCE_REASON;
        case JobReason::None:
        case JobReason::OutcomeSaysAll:
        case JobReason::SourceRefused:
        case JobReason::ReadFailed:
        case JobReason::WriteFailed:
        case JobReason::OutputRefused:
        case JobReason::DestinationHeld:
        case JobReason::HandedOutputFailed: break;
    }
    return nullptr;
}
