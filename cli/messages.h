// Everything quillon-cli says, in French, on standard error with the
// "quillon-cli: " prefix; help and version on standard output.
#pragma once

#include <string>

// The failures a job can end with; the same numbered texts as the window's
// message boxes.
enum class JobError {
    WrongPassword,   // Erreur 001
    NotAContainer,   // Erreur 002
    CannotWrite,     // Erreur 003
    CannotRead,      // Erreur 004
};

// Exit statuses.
constexpr int EXIT_SUCCESS_STATUS = 0;
constexpr int EXIT_JOB_FAILED = 1;
constexpr int EXIT_USAGE_ERROR = 2;

// "quillon-cli: FILE: Erreur 00n: ..." and, when not empty, the reason in
// brackets.
void ReportJobError(JobError error, const std::string& file, const std::string& reason = "");

// "quillon-cli: FILE: text" (or without FILE when it is empty).
void ReportProblem(const std::string& file, const std::string& text);

// A usage error: the problem, then where help is.
void ReportUsageError(const std::string& problem);

void PrintHelp();
void PrintVersion();

// The French reason for a C library error number, or "" for one we do not
// name (on Windows, the C library gives EINVAL for most device errors).
std::string ReasonForError(int errorNumber);
