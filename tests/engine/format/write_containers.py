#!/usr/bin/env python3
"""Writes the golden containers of this folder from codes.txt and the
container's layout alone, with nothing of the program: each NAME.txt (a text
as the Windows build writes it, with CR LF line ends), NAME.qL2 (its
container) and, for a container with a password, NAME.password (the entered
password's bytes). Run it again only when a fixture is added; the files it
wrote are committed, and the engine's tests hold the program to them."""
import os

FOLDER = os.path.dirname(os.path.abspath(__file__))
MARKER = b"[QLN20]"
FIELD_END = b"&"
PASSWORD_END_MARK = 0xA3  # ends a password in memory; never written


def read_codes():
    codes = {}
    with open(os.path.join(FOLDER, "codes.txt"), encoding="utf-8") as table:
        for line in table:
            if line.startswith("#") or not line.strip():
                continue
            member, code = line.split()[:2]
            codes[int(member, 16)] = code.encode("ascii")
    return codes


def encode(characters, codes):
    return b"".join(codes.get(c, bytes([c])) for c in characters)


def characters_read(text):
    """What the Windows build's reader takes from the text: a CR LF pair is one newline."""
    return text.replace(b"\r\n", b"\n")


def container(text, password, codes):
    body = encode(characters_read(text), codes)
    if password is None:
        return MARKER + b"0" + body
    password_codes = {member: code for member, code in codes.items() if member != PASSWORD_END_MARK}
    typed = password.split(bytes([PASSWORD_END_MARK]))[0]
    return MARKER + b"1" + encode(typed, password_codes) + FIELD_END + body


# Every byte value once, as the Windows build writes the text back: its
# newline as CR LF.
EVERY_BYTE = bytes(range(0x0A)) + b"\r\n" + bytes(range(0x0B, 0x100))

FIXTURES = {
    "letter": (b"Rendez-vous \xe0 14h30, pr\xe8s de l'\xe9glise Saint-\xc9loi.\r\n"
               b"Apportez 12 \xa3 & le ticket n\xb0 7 (vert) !\r\n\r\nFin.\r\n", None),
    # '^' and 0xFF are plain bytes of the Password variant, written as they are.
    "password-plain-byte": (b"Le code est s\xfbr ? Non.\r\n", b"Cl\xe9^2027\xff"),
    # The password ends at '\xa3' in memory: only "Livre" is written.
    "password-pound": (b"Une livre, deux livres.\r\n", b"Livre\xa3sterling"),
    "every-byte": (EVERY_BYTE, None),
}


def main():
    codes = read_codes()
    for name, (text, password) in FIXTURES.items():
        with open(os.path.join(FOLDER, name + ".txt"), "wb") as f:
            f.write(text)
        with open(os.path.join(FOLDER, name + ".qL2"), "wb") as f:
            f.write(container(text, password, codes))
        if password is not None:
            with open(os.path.join(FOLDER, name + ".password"), "wb") as f:
                f.write(password)


if __name__ == "__main__":
    main()
