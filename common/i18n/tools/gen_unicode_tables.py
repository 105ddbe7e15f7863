#!/usr/bin/env python3
"""Writes common/i18n/UnicodeTables.cpp from the Unicode Character Database.

Reads UnicodeData.txt and DerivedAge.txt (Debian's unicode-data package by
default) and keeps only characters of the Basic Multilingual Plane assigned by
Unicode 3.0, so that the tables do not move with newer Unicode versions. A case
mapping counts only when its target is such a character too.

    gen_unicode_tables.py [--ucd DIR] [--out FILE]
"""

import argparse
import os
import sys

MAX_AGE = (3, 0)
BMP_END = 0xFFFF

# Runs of digits 1 to 9 without a zero of their own (Ethiopic digits,
# Hangzhou numerals), which the digit function has always accepted.
EXTRA_DIGIT_RUNS = [(0x1369, 0x1371), (0x3021, 0x3029)]

# Lower-case letters of Unicode 3.0 that later versions moved to other letter
# or modifier categories (ordinal indicators, glottal stop, superscript n).
# They stay letters without case, so that a letter never stops being one.
KEPT_LETTERS = [0x00AA, 0x00BA, 0x0294, 0x207F]


def read_ages(path):
    ages = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            cps, age = [part.strip() for part in line.split(";")]
            major, minor = (int(x) for x in age.split("."))
            first, _, last = cps.partition("..")
            for cp in range(int(first, 16), int(last or first, 16) + 1):
                ages[cp] = (major, minor)
    return ages


def read_unicode_data(path, ages):
    """Records {cp: (category, upper, lower, title, fields)} of old BMP characters."""
    chars = {}
    range_start = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            cp = int(fields[0], 16)
            if fields[1].endswith(", First>"):
                range_start = cp
                continue
            first = range_start if fields[1].endswith(", Last>") else cp
            range_start = None
            for c in range(first, cp + 1):
                if c <= BMP_END and ages.get(c, (99, 0)) <= MAX_AGE:
                    chars[c] = fields
    return chars


def mapping(chars, cp, field):
    text = chars[cp][field]
    if not text:
        return None
    target = int(text, 16)
    return target if target in chars else None


def case_ranges(chars, field):
    deltas = [(cp, mapping(chars, cp, field) - cp) for cp in sorted(chars)
              if mapping(chars, cp, field) is not None]
    ranges = []
    for cp, delta in deltas:
        if ranges and ranges[-1][1] == cp - 1 and ranges[-1][2] == delta:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp, delta])
    return ranges


def title_cases(chars):
    """Characters whose title case is not their upper case."""
    entries = []
    for cp in sorted(chars):
        upper = mapping(chars, cp, 12)
        title = mapping(chars, cp, 14) if chars[cp][14] else upper
        if title is not None and title != (upper if upper is not None else cp):
            entries.append((cp, title - cp))
    return entries


def no_case_letters(chars):
    def uncased(cp):
        return mapping(chars, cp, 12) is None and mapping(chars, cp, 13) is None

    letters = {cp for cp in chars if chars[cp][2] in ("Lu", "Ll", "Lt") and uncased(cp)}
    for cp in KEPT_LETTERS:
        if cp not in chars or not uncased(cp):
            sys.exit("U+%04X is not a letter without case of Unicode 3.0" % cp)
        letters.add(cp)
    return sorted(letters)


def digit_runs(chars):
    runs = []
    for cp in sorted(chars):
        if chars[cp][2] != "Nd":
            continue
        if runs and runs[-1][1] == cp - 1:
            runs[-1][1] = cp
        else:
            runs.append([cp, cp])
    for first, last in EXTRA_DIGIT_RUNS:
        for cp in range(first, last + 1):
            value = chars[cp][8] if cp in chars else ""
            if value != str(cp - last + 9):
                sys.exit("U+%04X is not the digit %d" % (cp, cp - last + 9))
        runs.append([first, last])
    for first, last in runs:
        if last - first > 9 or chars[last][8] != "9":
            sys.exit("digit run U+%04X..U+%04X does not end with 9" % (first, last))
    return sorted(runs)


def rows(items, per_line, fmt):
    out = []
    for i in range(0, len(items), per_line):
        out.append("    " + " ".join(fmt(x) for x in items[i:i + per_line]))
    return "\n".join(out)


def case_table(name, ranges):
    body = rows(ranges, 3, lambda r: "{0x%04X, 0x%04X, %d}," % tuple(r))
    return ("const UnicodeCaseRangeT %s[] = {\n%s\n};\n"
            "const size_t %sCount = sizeof %s / sizeof %s[0];\n" % (name, body, name, name, name))


def generate(ucd):
    ages = read_ages(os.path.join(ucd, "DerivedAge.txt"))
    chars = read_unicode_data(os.path.join(ucd, "UnicodeData.txt"), ages)
    upper = case_ranges(chars, 12)
    lower = case_ranges(chars, 13)
    titles = title_cases(chars)
    letters = no_case_letters(chars)
    digits = digit_runs(chars)
    with open(os.path.join(ucd, "ReadMe.txt"), encoding="utf-8", errors="replace") as f:
        version = next((line.split("Version")[1].split()[0].rstrip(".")
                        for line in f if "Version" in line), "unknown")
    parts = [
        "// Generated by common/i18n/tools/gen_unicode_tables.py from the Unicode\n"
        "// Character Database %s (characters assigned by Unicode 3.0). Do not edit.\n"
        "// Upper %d, lower %d, title %d, letters without case %d, digit runs %d.\n"
        % (version, len(upper), len(lower), len(titles), len(letters), len(digits)),
        '#include "common/i18n/UnicodeTables.h"\n\n// clang-format off',
        case_table("UnicodeToUpper", upper),
        case_table("UnicodeToLower", lower),
        "const UnicodeTitleCaseT UnicodeToTitle[] = {\n%s\n};\n"
        "const size_t UnicodeToTitleCount = sizeof UnicodeToTitle / sizeof UnicodeToTitle[0];\n"
        % rows(titles, 4, lambda t: "{0x%04X, %d}," % t),
        "const U16BitT UnicodeNoCaseConvLetters[] = {\n%s\n};\n"
        "const size_t UnicodeNoCaseConvLettersCount =\n"
        "    sizeof UnicodeNoCaseConvLetters / sizeof UnicodeNoCaseConvLetters[0];\n"
        % rows(letters, 10, lambda cp: "0x%04X," % cp),
        "const UnicodeDigitRangeT UCS4_DigitRanges[] = {\n%s\n};\n"
        "const size_t UCS4_DigitRangesCount = sizeof UCS4_DigitRanges / sizeof UCS4_DigitRanges[0];\n"
        % rows(digits, 5, lambda r: "{0x%04X, 0x%04X}," % tuple(r)),
        "// clang-format on\n",
    ]
    return "\n".join(parts)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode")
    parser.add_argument("--out", default=os.path.join(here, "..", "UnicodeTables.cpp"))
    args = parser.parse_args()
    text = generate(args.ucd)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
