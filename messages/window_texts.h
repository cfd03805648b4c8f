// The window's texts, in French, as the Windows-1252 bytes it shows (it
// turns them into wide text itself, whatever the system's code page).
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "messages.h"

// `message` with its places unfilled; the text lives as long as the program.
const char* WindowText(Message message);

// `message` with its places filled with `values` (Windows-1252).
std::string WindowText(Message message, std::initializer_list<std::string> values);

// `message` in the form `count` takes, its places filled with `values`.
std::string WindowText(CountedMessage message, unsigned long count, std::initializer_list<std::string> values);

// "Quillon Version 1.0": the main window's and every box's title.
std::string WindowTitle();

// The text of a job's outcome, or null for one that says nothing.
const char* WindowOutcomeText(JobOutcome outcome);

// The reason for the system's error `code`, or null for a code not named.
const char* WindowReasonForError(DWORD code);
