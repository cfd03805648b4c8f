// How quillon-cli speaks: its lines on standard error with the
// "quillon-cli: " prefix, the job's errors and the system's reasons; help and
// version on standard output. Every text comes from the catalogue (messages/)
// in the user's language; the folders with cases of their own (job_files/,
// passwords/) pick their texts there and say them through these functions.
#pragma once

#include <string>

#include "job_outcome.h"

// Exit statuses.
constexpr int EXIT_SUCCESS_STATUS = 0;
constexpr int EXIT_JOB_FAILED = 1;
constexpr int EXIT_USAGE_ERROR = 2;

// "quillon-cli: FILE: Erreur 00n: ...", the window's text for a failed
// outcome, and, when not empty, the reason in brackets; nothing for an
// outcome that says nothing. A file that cannot be
// opened is reported as the outcome CannotRead or CannotWrite.
void ReportJobError(JobOutcome failure, const std::string& file, const std::string& reason);

// "quillon-cli: FILE: text" (or without FILE when it is empty), FILE as
// ShownName shows it, so that the message stays one line of plain text.
void ReportProblem(const std::string& file, const std::string& text);

// A usage error: the problem, then where help is.
void ReportUsageError(const std::string& problem);

void PrintHelp();
void PrintVersion();

// The reason for a C library error number, or "" for one we do not
// name (on Windows, the C library gives EINVAL for most device errors).
std::string ReasonForError(int errorNumber);

// Why a descriptor cannot serve: it was closed when the program started
// (standard input and output by their names), or is not open.
std::string ClosedDescriptorReason(int descriptor);

// Why an open output descriptor refuses the output (OutputDescriptorError
// gave `error`): a folder, or opened for reading only.
std::string RefusedOutputDescriptorReason(int descriptor, int error);

enum class SourceOpening;

// The reason why OpenSourceFile refused a file to be read, as it
// returned `opening` (neither Opened nor Stream) and left errno `error`.
std::string ReasonForRefusedSource(SourceOpening opening, int error);
