// The least a progress display that takes positions can do: keep the last
// one. A pass timed with it costs the engine's work and the calls alone.
#pragma once

#include <cstdint>

#include "progress.h"

inline volatile int32_t keptPosition;

inline void KeepPosition(int32_t position) { keptPosition = position; }
inline void IgnoreText(const char*) {}

inline constexpr ProgressDisplay KEEP_LAST_POSITION{KeepPosition, IgnoreText};
