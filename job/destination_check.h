// What the system would refuse of an existing destination only at the
// commit, asked before the job.
#pragma once

// 0 when the commit could replace the file at `destination` (UTF-8) as far
// as the system can tell now; otherwise the system's code of why not. On
// Windows the replace deletes the file it replaces: another program that
// holds it open letting others read and write it, but not delete it, or an
// access control list that forbids it, make the replace fail. Elsewhere 0.
unsigned long ErrorReplacingDestination(const char* destination);
