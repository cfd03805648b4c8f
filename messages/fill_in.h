// The values that a text's places take: "%s" the next one, "%2$s" the
// second wherever it stands (a translation may reorder them), "%%" a '%'.
// Values are put in as they are, never read for places themselves. For the
// window's wide texts too, whose paths are filled in as wide characters.
#pragma once

#include <initializer_list>
#include <string>

template <typename Char>
std::basic_string<Char> FillIn(const std::basic_string<Char>& text,
                               std::initializer_list<std::basic_string<Char>> values) {
    std::basic_string<Char> filled;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool place = text[i] == Char('%') && i + 1 < text.size();
        if (place && text[i + 1] == Char('%')) {
            filled += Char('%');
            ++i;
            continue;
        }
        std::size_t index = 0;
        std::size_t end = 0;
        if (place && text[i + 1] == Char('s')) {
            index = next++;
            end = i + 1;
        } else if (place && i + 3 < text.size() && text[i + 1] >= Char('1') && text[i + 1] <= Char('9') &&
                   text[i + 2] == Char('$') && text[i + 3] == Char('s')) {
            index = static_cast<std::size_t>(text[i + 1] - Char('1'));
            end = i + 3;
        } else {
            filled += text[i];
            continue;
        }
        if (index < values.size()) filled += values.begin()[index];
        i = end;
    }
    return filled;
}
