// The lines that say what a replaced file could not keep.
#include "replace_notes.h"

#include "cli_texts.h"
#include "platform_files.h"
#include "reports.h"
#include "shown_names.h"

// Turns what a SafeOutput recorded into lines about what a replacement lost or left behind.
// NotesOf copies the link count and ownership changes before the commit, counting no links for a
// direct output, and SayWhatWasNotKept reports from that copy. The other two functions read the
// names left by the commit itself: SayWhatTheCommitLeft reports them, while
// WhereTheCommitLeftFiles returns its text to the caller.
ReplaceNotes NotesOf(const SafeOutput& output) {
    return {output.direct ? 0 : output.replacedLinks, output.ownerChanged, output.groupChanged};
}

void SayWhatWasNotKept(const std::string& destination, const ReplaceNotes& notes) {
    // The count includes the replaced name itself: 3 links mean 2 others with the old contents,
    // and 1 means none.
    if (notes.links > 1) {
        const unsigned long others = notes.links - 1;
        ReportProblem(destination, CliText(CountedMessage::OtherNamesKeepOldContents, others,
                                           {std::to_string(notes.links), std::to_string(others)}));
    }
    if (notes.ownerChanged || notes.groupChanged) {
        // At least one flag is set here, so an unchanged owner means that the group changed.
        const Message note = !notes.ownerChanged ? Message::GroupNotKept
                             : notes.groupChanged ? Message::OwnerAndGroupNotKept
                                                  : Message::OwnerNotKept;
        ReportProblem(destination, CliText(note));
    }
}

void SayWhatTheCommitLeft(const std::string& destination, const SafeOutput& output) {
    // One error code serves both names below; when it yields no text, the wording without a reason
    // is chosen.
    const std::string reason = ReasonForSystemCode(output.leftError);
    if (output.outputLeftAt[0] != '\0') {
        const std::string shown = ShownName(output.outputLeftAt);
        ReportProblem(destination, reason.empty() ? CliText(Message::OutputNameLeft, {shown})
                                                  : CliText(Message::OutputNameLeftBecause, {shown, reason}));
    }
    if (output.previousLeftAt[0] != '\0') {
        const std::string shown = ShownName(output.previousLeftAt);
        ReportProblem(destination, reason.empty() ? CliText(Message::PreviousLeft, {shown})
                                                  : CliText(Message::PreviousLeftBecause, {shown, reason}));
    }
}

std::string WhereTheCommitLeftFiles(const SafeOutput& output, const std::string& reason) {
    const std::string stopped =
        reason.empty() ? CliText(Message::ReplaceStopped) : CliText(Message::ReplaceStoppedBecause, {reason});
    const std::string whole = ShownName(output.outputLeftAt);
    // The output's place is always given, the replaced file's only when a name for it was
    // recorded.
    if (output.previousLeftAt[0] == '\0') return CliText(Message::ReplaceLeftOutput, {stopped, whole});
    return CliText(Message::ReplaceLeftOutputAndPrevious, {stopped, whole, ShownName(output.previousLeftAt)});
}
