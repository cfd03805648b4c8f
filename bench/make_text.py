#!/usr/bin/env python3
"""Writes a French-like Windows-1252 text of a given size, the same bytes for
the same seed: words with accents, punctuation, capitals, CR LF line ends."""
import random
import sys

WORDS = ("le la les un une des et est à de du en dans pour avec sur par pas plus "
         "été être déjà très où après ça garçon français élève fenêtre forêt "
         "château maïs noël coûter hôtel là même où sûr Noël Ève École "
         "fichier texte ligne données système réseau journal exporté valeur "
         "numéro 2024 17 3,5 100% l'heure d'été qu'il n'est c'est").encode("cp1252").split()
PUNCTUATION = [b"", b"", b"", b"", b",", b".", b";", b":", b" !", b" ?"]


def main():
    size = int(sys.argv[1])
    path = sys.argv[2]
    rng = random.Random(20240601)
    written = 0
    with open(path, "wb") as out:
        while written < size:
            lines = []
            for _ in range(2000):
                words = rng.choices(WORDS, k=rng.randint(4, 14))
                words[0] = words[0].capitalize() if rng.random() < 0.7 else words[0]
                lines.append(b" ".join(words) + rng.choice(PUNCTUATION) + b"\r\n")
            chunk = b"".join(lines)[: size - written]
            out.write(chunk)
            written += len(chunk)


if __name__ == "__main__":
    main()
