// Wiping password copies: volatile stores, which an optimiser may not drop
// although nothing reads the bytes again.
#include "wiping.h"

void WipeBytes(void* bytes, std::size_t size) {
    volatile unsigned char* byte = static_cast<volatile unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) byte[i] = 0;
}

void WipeText(std::string* text) {
    text->resize(text->capacity());
    WipeBytes(&(*text)[0], text->size());
    text->clear();
}

void WipeText(std::wstring* text) {
    text->resize(text->capacity());
    WipeBytes(&(*text)[0], text->size() * sizeof(wchar_t));
    text->clear();
}
