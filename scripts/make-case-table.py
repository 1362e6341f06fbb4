#!/usr/bin/env python3
"""Writes platform/text/internal/case_runs.h: the Unicode database's simple upper- and lower-case
mappings (UnicodeData.txt, fields 12 and 13) as runs of code points that move by the same amount,
every one or every second code point. Run again when the database changes:

    scripts/make-case-table.py /usr/share/unicode/UnicodeData.txt > platform/text/internal/case_runs.h
"""
import sys


def mappings(path, field):
    found = []
    with open(path, encoding="utf-8") as data:
        for line in data:
            fields = line.rstrip("\n").split(";")
            if len(fields) >= 14 and fields[field]:
                found.append((int(fields[0], 16), int(fields[field], 16)))
    return found


def runs(found):
    out = []  # [first, last, stride, delta]
    for value, mapped in found:
        delta = mapped - value
        if out:
            run = out[-1]
            stride = value - run[1]
            if run[3] == delta and (stride == run[2] or (run[0] == run[1] and stride in (1, 2))):
                run[1] = value
                run[2] = stride
                continue
        out.append([value, value, 1, delta])
    return out


def table(name, found):
    lines = [f"inline constexpr CaseRun {name}[] = {{"]
    for first, last, stride, delta in runs(found):
        lines.append(f"    {{0x{first:04X}, 0x{last:04X}, {stride}, {delta}}},")
    lines.append("};")
    return "\n".join(lines)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/UnicodeData.txt"
    print("#pragma once")
    print()
    print("// Made by scripts/make-case-table.py from the Unicode database's UnicodeData.txt: its simple")
    print("// case mappings as runs. Every code point from first to last, stepping by stride, maps to itself")
    print("// plus delta; a code point in no run maps to itself.")
    print()
    print('#include "platform/internal_only.h"')
    print()
    print("namespace platform::case_runs {")
    print()
    print("// clang-format off")
    print("struct CaseRun {")
    print("    char32_t first;")
    print("    char32_t last;")
    print("    unsigned stride;")
    print("    int delta;")
    print("};")
    print()
    print(table("Upper", mappings(path, 12)))
    print()
    print(table("Lower", mappings(path, 13)))
    print("// clang-format on")
    print()
    print("}  // namespace platform::case_runs")


main()
