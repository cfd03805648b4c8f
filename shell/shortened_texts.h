// Texts cut to the room they are shown in: a file's title cut at its end,
// a path cut in the middle so that its file name stays whole. Plain logic
// over wide strings, tested in both builds.
#pragma once

#include <cstddef>
#include <string>

// What stands for the characters left out.
inline constexpr wchar_t CUT_MARK[] = L"...";
inline constexpr std::size_t CUT_MARK_LENGTH = sizeof CUT_MARK / sizeof CUT_MARK[0] - 1;

// The first half of a character outside the first plane (an emoji): a cut
// must not fall right after it.
inline bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// `text` cut after the longest start of its first `end` characters that,
// followed by CUT_MARK and `tail`, fits; the start never ends on half a
// surrogate pair. The longest start lies in [low, high): `low` is the start
// kept when none fits.
template <typename Fits>
std::wstring LongestStartThatFits(const std::wstring& text, std::size_t end, const std::wstring& tail, Fits fits) {
    auto cutAfter = [&](std::size_t kept) {
        if (kept > 0 && IsHighSurrogate(text[kept - 1])) --kept;
        return text.substr(0, kept) + CUT_MARK + tail;
    };
    std::size_t low = 0, high = end;
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (fits(cutAfter(middle))) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return cutAfter(low);
}

// `path` as it fits where `fits` says, cut in the middle: as much of its
// start as fits, the cut mark, then its file name from the last separator
// on, whole even when it alone does not fit. A path that fits, or that has
// no separator, comes back as it is. `fits` must accept a text whenever it
// accepts a longer one with the same start (a width, a count).
template <typename Fits>
std::wstring ShortenedPath(const std::wstring& path, Fits fits) {
    if (fits(path)) return path;
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator == 0) return path;
    return LongestStartThatFits(path, separator, path.substr(separator), fits);
}

// A file's `title` as it fits where `fits` says, cut at the end of its
// stem: as much of its start as fits, the cut mark, then its extension from
// the last dot on, whole even when it alone does not fit. A title that fits
// comes back as it is; one with no extension (no dot, or only a leading
// one) is cut at its end. `fits` as for ShortenedPath.
template <typename Fits>
std::wstring ShortenedTitle(const std::wstring& title, Fits fits) {
    if (fits(title)) return title;
    const std::size_t dot = title.find_last_of(L'.');
    const std::size_t stemEnd = dot == std::wstring::npos || dot == 0 ? title.size() : dot;
    return LongestStartThatFits(title, stemEnd, title.substr(stemEnd), fits);
}
