// Looking for CRs in a block sixteen bytes at a time, for the reader that
// turns CR LF pairs into newlines (stream_buffers.cpp): in a text most
// chunks hold none, and in a container none does.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

constexpr std::size_t LINE_END_CHUNK = 16;

// Whether the LINE_END_CHUNK bytes at `chunk` hold a CR, in one comparison
// where the processor allows it (the Windows rows of bench/run show the cost
// of testing byte by byte).
inline bool ChunkHoldsCarriageReturn(const unsigned char* chunk) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))) != 0;
#else
    for (std::size_t i = 0; i < LINE_END_CHUNK; ++i) {
        if (chunk[i] == '\r') return true;
    }
    return false;
#endif
}
