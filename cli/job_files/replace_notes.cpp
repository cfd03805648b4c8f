// The lines that say what a replaced file could not keep.
#include "replace_notes.h"

#include "cli_texts.h"
#include "reports.h"

ReplaceNotes NotesOf(const SafeOutput& output) {
    return {output.direct ? 0 : output.replacedLinks, output.ownerChanged, output.groupChanged};
}

void SayWhatWasNotKept(const std::string& destination, const ReplaceNotes& notes) {
    if (notes.links > 1) {
        const unsigned long others = notes.links - 1;
        ReportProblem(destination, CliText(CountedMessage::OtherNamesKeepOldContents, others,
                                           {std::to_string(notes.links), std::to_string(others)}));
    }
    if (notes.ownerChanged || notes.groupChanged) {
        const Message note = !notes.ownerChanged ? Message::GroupNotKept
                             : notes.groupChanged ? Message::OwnerAndGroupNotKept
                                                  : Message::OwnerNotKept;
        ReportProblem(destination, CliText(note));
    }
}
