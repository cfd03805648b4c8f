// Why a file could not be opened or written on Windows, for the system's
// error codes (GetLastError) that users meet: the system's own texts come in
// the language of Windows, not in the program's. Only Windows code includes
// this header.
#pragma once

#include <windows.h>

#include <optional>

#include "messages.h"

// The reason said for `code`, or none for a code not named.
std::optional<Message> ReasonForWindowsError(DWORD code);
