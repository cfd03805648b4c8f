// Wiping the program's own copies of a password once they have served, so
// that no freed memory, swap or dump holds them.
#pragma once

#include <cstddef>
#include <string>

// Overwrites `size` bytes with zeros in a way the compiler keeps.
void WipeBytes(void* bytes, std::size_t size);

// Overwrites the whole capacity of `text` (the short-string buffer included)
// and empties it.
void WipeText(std::string* text);
void WipeText(std::wstring* text);

// A password held for the time of a job: wiped however the job ends.
struct SecretText {
    std::string text;
    SecretText() = default;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() { WipeText(&text); }
};
