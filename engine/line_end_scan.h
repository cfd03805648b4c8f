// Looking for CR LF pairs in a block sixteen bytes at a time, for the reader
// that turns them into newlines (stream_buffers.cpp): in a text most chunks
// hold none, and in a container, which holds no LF at all, none does, CRs
// written unchanged from the text included.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

constexpr std::size_t LINE_END_CHUNK = 16;

// Whether one of the LINE_END_CHUNK bytes at `chunk` is a CR with an LF behind
// it, the byte after the chunk included, in two comparisons where the
// processor allows it (the Windows rows of bench/run show the cost of testing
// byte by byte, and of copying byte by byte every chunk with a CR in it).
inline bool ChunkHoldsLineEndPair(const unsigned char* chunk) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 1));
    const __m128i pairs =
        _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(next, _mm_set1_epi8('\n')));
    return _mm_movemask_epi8(pairs) != 0;
#else
    for (std::size_t i = 0; i < LINE_END_CHUNK; ++i) {
        if (chunk[i] == '\r' && chunk[i + 1] == '\n') return true;
    }
    return false;
#endif
}
