// Which text the job room's reason codes take, in both fronts, behind the
// outcome's Erreur text: the reasons that their code says all of.
#pragma once

#include <optional>

#include "job_reason.h"
#include "messages.h"

// The text of `reason`, or none for a reason whose text comes from its
// details (the system's error, what the source is, the safe output's
// refusal) or that has none.
inline constexpr std::optional<Message> JobReasonMessage(JobReason reason) {
    switch (reason) {
        case JobReason::SourceChanged: return Message::SourceChanged;
        case JobReason::SourceUnwatchable: return Message::SourceUnwatchable;
        case JobReason::DiskFull: return Message::NoSpaceLeft;
        case JobReason::CreatedMeanwhile: return Message::CreatedMeanwhile;
        case JobReason::DestinationReplaced: return Message::DestinationChanged;
        case JobReason::OutputIsSource: return Message::OutputIsSource;
        case JobReason::DestinationExists: return Message::OutputExists;
        case JobReason::None:
        case JobReason::OutcomeSaysAll:
        case JobReason::SourceRefused:
        case JobReason::ReadFailed:
        case JobReason::WriteFailed:
        case JobReason::OutputRefused:
        case JobReason::DestinationHeld:
        case JobReason::HandedOutputFailed: break;
    }
    return std::nullopt;
}
