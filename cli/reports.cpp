// How quillon-cli says what it has to say, with the catalogue's texts.
#include "reports.h"

#include <cerrno>

#include "cli_texts.h"
#include "console.h"
#include "job_streams.h"
#include "platform_files.h"
#include "quillon_version.h"
#include "shown_names.h"

namespace {

constexpr char PREFIX[] = "quillon-cli: ";

}  // namespace

std::string ReasonForError(int errorNumber) {
    const std::optional<Message> reason = ReasonForErrorNumber(errorNumber);
    return reason ? CliText(*reason) : "";
}

std::string ClosedDescriptorReason(int descriptor) {
    if (descriptor == STANDARD_INPUT_DESCRIPTOR) return CliText(Message::StandardInputClosed);
    if (descriptor == STANDARD_OUTPUT_DESCRIPTOR) return CliText(Message::StandardOutputClosed);
    return CliText(Message::DescriptorClosed, {std::to_string(descriptor)});
}

std::string RefusedOutputDescriptorReason(int descriptor, int error) {
    if (error != EBADF) return ReasonForError(error);
    if (descriptor == STANDARD_OUTPUT_DESCRIPTOR) return CliText(Message::StandardOutputReadOnly);
    return CliText(Message::DescriptorReadOnly, {std::to_string(descriptor)});
}

std::string ReasonForRefusedSource(SourceOpening opening, int error) {
    switch (opening) {
        case SourceOpening::Failed:
            return ReasonForOpenFailure(error);
        case SourceOpening::Folder:
            return ReasonForError(EISDIR);
        case SourceOpening::NotRegular:
            return CliText(Message::SourceIsDevice);
        case SourceOpening::NoWriter:
            return CliText(Message::NamedPipeWithoutWriter);
        case SourceOpening::Socket:
            return CliText(Message::SourceIsSocket);
        case SourceOpening::Opened:
        case SourceOpening::Stream:
            break;
    }
    return "";
}

void ReportJobError(JobOutcome failure, const std::string& file, const std::string& reason) {
    const std::optional<Message> message = OutcomeMessage(failure);
    if (!message) return;
    const std::string text = CliText(*message);
    ReportProblem(file, reason.empty() ? text : CliText(Message::ErrorWithReason, {text, reason}));
}

void ReportProblem(const std::string& file, const std::string& text) {
    std::string line = PREFIX;
    if (!file.empty()) line += ShownName(file) + ": ";
    WriteText(ConsoleStream::Error, line + text + "\n");
}

void ReportUsageError(const std::string& problem) {
    WriteText(ConsoleStream::Error, std::string(PREFIX) + problem + "\n" + CliText(Message::TryHelp) + "\n");
}

void PrintHelp() {
    WriteText(ConsoleStream::Output, CliText(Message::Help));
}

void PrintVersion() {
    WriteText(ConsoleStream::Output, "quillon-cli " QUILLON_VERSION "\n");
}
