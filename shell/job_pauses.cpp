// The jobs' pauses. QUILLON_PAUSE_PERCENT scales them all: 100 for
// quillon.exe; the test build sets 0, so that the end-to-end tests do not
// wait a minute and a half in all.
#include "job_pauses.h"

#ifndef QUILLON_PAUSE_PERCENT
#define QUILLON_PAUSE_PERCENT 100
#endif

namespace {

constexpr DWORD Scaled(DWORD milliseconds) {
    return milliseconds * QUILLON_PAUSE_PERCENT / 100;
}

}  // namespace

const JobPauses JOB_PAUSES = {Scaled(3000), Scaled(2000), Scaled(3000), Scaled(2500)};
