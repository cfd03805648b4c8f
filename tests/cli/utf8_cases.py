"""The byte sequences the Unicode standard calls ill-formed UTF-8 (its
table of well-formed sequences, read from the other side), and the
well-formed sequences nearest to each: a decoder must refuse every one of
the first and take every one of the second."""

ILL_FORMED = [
    ("an overlong NUL", b"\xc0\x80"),
    ("an overlong two-byte form", b"\xc1\xbf"),
    ("an overlong three-byte form", b"\xe0\x80\x80"),
    ("the last overlong three-byte form", b"\xe0\x9f\xbf"),
    ("an overlong four-byte form", b"\xf0\x80\x80\x80"),
    ("the last overlong four-byte form", b"\xf0\x8f\xbf\xbf"),
    ("the first encoded surrogate", b"\xed\xa0\x80"),
    ("the last encoded surrogate", b"\xed\xbf\xbf"),
    ("a surrogate pair encoded one by one", b"\xed\xa0\xbd\xed\xb8\x80"),
    ("U+110000, past the last value", b"\xf4\x90\x80\x80"),
    ("a lead byte past the last value", b"\xf5\x80\x80\x80"),
    ("a five-byte form", b"\xf8\x88\x80\x80\x80"),
    ("a six-byte form", b"\xfc\x84\x80\x80\x80\x80"),
    ("the bytes FE and FF", b"\xfe\xff"),
    ("a two-byte form cut before its end", b"\xc3z"),
    ("a three-byte form cut before its end", b"\xe2\x82z"),
    ("a four-byte form cut before its end", b"\xf0\x9f\x98z"),
    ("a form cut at the very end", b"\xf0\x9f\x98"),
    ("a lead byte where a continuation byte belongs", b"\xe2\xc3\xa9"),
    ("a stray continuation byte", b"\x80"),
    ("the last continuation byte alone", b"\xbf"),
    ("two stray continuation bytes", b"\x80\xbf"),
]

# The ill-formed part of a sequence that ends with a whole character (é).
ILL_FORMED_PART = {b"\xe2\xc3\xa9": b"\xe2"}

# Each a whole character: the first and the last of each form and the
# values beside the surrogates and at the end.
WELL_FORMED = [
    ("U+00A0, the first two-byte form that shows", b"\xc2\xa0"),
    ("U+07FF, the last two-byte form", b"\xdf\xbf"),
    ("U+0800, the first three-byte form", b"\xe0\xa0\x80"),
    ("U+D7FF, the last value before the surrogates", b"\xed\x9f\xbf"),
    ("U+E000, the first value after them", b"\xee\x80\x80"),
    ("U+FFFD", b"\xef\xbf\xbd"),
    ("U+10000, the first four-byte form", b"\xf0\x90\x80\x80"),
    ("U+10FFFF, the last value", b"\xf4\x8f\xbf\xbf"),
]
