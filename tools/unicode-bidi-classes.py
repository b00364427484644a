#!/usr/bin/env python3
"""Writes the table of bidirectional character types into core/text/SxBidi.cpp.

The ranges of code points whose Bidi_Class is not L, from the Unicode
Character Database that Python's unicodedata module carries (its version is
written above the table). Code points that are not assigned take the default
of their block (right to left in the Hebrew and Arabic blocks and the other
right-to-left blocks; BN for noncharacters and where default ignorables
are to come); the embedding, override and isolate controls count as
BN, since the program's bidirectional ordering has no explicit embeddings.

    tools/unicode-bidi-classes.py          rewrite the table in place
    tools/unicode-bidi-classes.py --check  exit 1 when the table differs
"""
import pathlib
import sys
import unicodedata

root = pathlib.Path(__file__).resolve().parent.parent
target = root / "core" / "text" / "SxBidi.cpp"
begin = "// -- table of bidirectional types: tools/unicode-bidi-classes.py writes it --\n"
end = "// -- end of the table --\n"

right_to_left_blocks = [(0x0590, 0x05FF), (0x07C0, 0x085F), (0xFB1D, 0xFB4F), (0x10800, 0x10CFF),
                        (0x10D40, 0x10EBF), (0x10F00, 0x10F2F), (0x10F70, 0x10FFF), (0x1E800, 0x1EC6F),
                        (0x1ECC0, 0x1ECFF), (0x1ED50, 0x1EDFF), (0x1EF00, 0x1EFFF)]
arabic_blocks = [(0x0600, 0x07BF), (0x0860, 0x08FF), (0xFB50, 0xFDCF), (0xFDF0, 0xFDFF), (0xFE70, 0xFEFF),
                 (0x10D00, 0x10D3F), (0x10EC0, 0x10EFF), (0x10F30, 0x10F6F), (0x1EC70, 0x1ECBF),
                 (0x1ED00, 0x1ED4F), (0x1EE00, 0x1EEFF)]
explicit = {"LRE", "RLE", "LRO", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"}


def bidi_class(cp):
    c = unicodedata.bidirectional(chr(cp))
    if c == "":
        if (cp & 0xFFFE) == 0xFFFE or 0xFDD0 <= cp <= 0xFDEF:
            return "BN"  # noncharacters
        if 0x2060 <= cp <= 0x206F or 0xFFF0 <= cp <= 0xFFF8 or 0xE0000 <= cp <= 0xE0FFF:
            return "BN"  # default ignorable
        if any(a <= cp <= b for a, b in arabic_blocks):
            return "AL"
        if any(a <= cp <= b for a, b in right_to_left_blocks):
            return "R"
        return "L"
    return "BN" if c in explicit else c


def table():
    ranges = []
    for cp in range(0x110000):
        c = bidi_class(cp)
        if ranges and ranges[-1][2] == c and ranges[-1][1] == cp - 1:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp, c])
    lines = [begin, "// Unicode %s; every code point not listed is L.\n" % unicodedata.unidata_version,
             "constexpr ClassRange classRanges[] = {\n"]
    row = []
    for first, last, c in ranges:
        if c == "L":
            continue
        row.append("{ 0x%04X, 0x%04X, %s }," % (first, last, c))
        if len(row) == 4:
            lines.append("    " + " ".join(row) + "\n")
            row = []
    if row:
        lines.append("    " + " ".join(row) + "\n")
    lines += ["};\n", end]
    return "".join(lines)


def main():
    text = target.read_text()
    if begin not in text or end not in text:
        sys.exit("%s has no table markers" % target)
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    new = head + table() + tail
    if "--check" in sys.argv:
        sys.exit(0 if new == text else 1)
    target.write_text(new)


if __name__ == "__main__":
    main()
