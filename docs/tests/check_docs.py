#!/usr/bin/env python3
"""Checks the README and docs/ against the program.

usage: check_docs.py SOURCE_ROOT INI_KEYS_TOOL KNOWN_SETTINGS_TOOL

- every relative link (and its #anchor) resolves;
- every code block that is a configuration of the agent (a fenced ```ini
  block, or a code block whose first line is a [Corvane...] section) is
  read by the agent's own configuration reader without a skipped line;
- every key those blocks, the demo's and the upload demo's configurations
  use is documented: it has a row in a table of settings (a table whose
  first column is headed "setting" or "key");
- every setting the docs document, and every `Name=Value` they write inline,
  is one the program knows: a row of the configuration schema
  (sxconfig/tools/conf_schema_rows.py) or a setting name the program reads
  (what KNOWN_SETTINGS_TOOL prints: the names its warning of unknown
  settings knows), compared ignoring case as the program compares them;
- every exit status the program defines is in the table of
  docs/exit-status.md with its code, and every code there is the program's.

Each failure names the file, the line and what is missing; the exit status
is the number of failures (at most 100).
"""

import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
INI_KEYS = sys.argv[2] if len(sys.argv) > 2 else None
KNOWN_SETTINGS = sys.argv[3] if len(sys.argv) > 3 else None

# Configuration files the demos run with.
DEMO_CONFIGURATIONS = [
    "tracker/tools/sxtrack/demo/demo.ini",
    "uploader/tools/uploader/demo/upload-demo.ini",
]

# Inline `Name=Value` texts in the docs that are not the agent's settings.
NOT_SETTINGS = {
    "UMask": "a systemd unit's file-creation mask",
    "MD5": "an attribute of the inventory's Content element",
    # The environment of the tools the run starts, which it sets, and the
    # zone it keeps.
    "PATH": "the tools' PATH",
    "LANG": "the tools' locale",
    "TZ": "the caller's zone, kept as sudo keeps it",
    # What CI machines set, and the tests read: a server that is missing
    # fails its tests instead of skipping them.
    "CI": "the test suite's CI mode",
}

# Exit statuses that the table gives by the code the program ends with,
# found where the program defines them: (file, pattern of the definition).
NAMED_EXIT_CODES = [
    ("common/error/api/ResultCodes.h", r"c_errFailure\s*=\s*(0x[0-9A-Fa-f]+)"),
    ("envlib/EnvUnixC.h", r"s_ConfigRefused\s*=\s*(0x[0-9A-Fa-f]+)"),
    ("tracker/trklib/TrkTrackerMessages.h", r"M\(RawInventory,\s*(0x[0-9A-Fa-f]+)"),
    ("tracker/trklib/TrkTrackerMessages.h", r"M\(NoInventoryDirectory,\s*(0x[0-9A-Fa-f]+)"),
    ("tracker/trklib/TrkTrackerMessages.h", r"M\(Cancelled,\s*(0x[0-9A-Fa-f]+)"),
    ("tracker/trklib/TrkTrackerMessages.h", r"M\(RunRecordUnwritten,\s*(0x[0-9A-Fa-f]+)"),
    ("tracker/trklib/TrkTrackerMessages.h", r"M\(GenerationNotSaved,\s*(0x[0-9A-Fa-f]+)"),
    ("common/netlib/HTTPTarget.h", r"c_errHttpTargetControl\s*=\s*(0x[0-9A-Fa-f]+)"),
    ("uploader/upllib/UplUploaderC.h", r"c_errUplNoUploadDirectory\s*=\s*(0x[0-9A-Fa-f]+)"),
    ("uploader/upllib/UplUploaderC.h", r"c_errUplBadRuleFolder\s*=\s*(0x[0-9A-Fa-f]+)"),
]
# The tracker's terminal errors (Error (s189mN)): every one ends a run,
# with its own status or, for the ones named here, with another's.
TERMINAL_ERRORS = re.compile(r'M\((\w+),\s*(0xE0BD01[0-9A-Fa-f]{2}),\s*"e"')
ENDS_AS = {"OptionNeedsValue": "BadOption"}

failures = []


def fail(where, text):
    failures.append(f"{where}: {text}")


def read(relative):
    with open(os.path.join(ROOT, relative), encoding="utf-8") as f:
        return f.read()


def documents():
    names = ["README.md"]
    docs = os.path.join(ROOT, "docs")
    names += sorted("docs/" + n for n in os.listdir(docs) if n.endswith(".md"))
    return names


# --- Markdown -------------------------------------------------------------

def slug(heading):
    """The anchor a heading gets (GitHub's rule)."""
    text = re.sub(r"`", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def headings(text):
    return {slug(h) for h in re.findall(r"^#{1,6} +(.*?) *#*$", text, re.M)}


def content_indent(line):
    """Where a line's text starts: after its indentation and list marker."""
    found = re.match(r"^( *)((?:\d+\.|[-*+]) +)?", line)
    return len(found.group(1)) + len(found.group(2) or "")


def code_blocks(text):
    """(first line number, info string, lines) of each code block."""
    lines = text.split("\n")
    blocks = []
    i = 0
    context = 0
    previous_blank = True
    while i < len(lines):
        line = lines[i]
        fence = re.match(r"^( *)(```+)(\w*)\s*$", line)
        if fence:
            end = i + 1
            while end < len(lines) and not lines[end].strip().startswith(fence.group(2)):
                end += 1
            indent = len(fence.group(1))
            blocks.append((i + 2, fence.group(3), [l[indent:] for l in lines[i + 1:end]]))
            i = end + 1
            previous_blank = False
            continue
        indent = len(line) - len(line.lstrip(" "))
        if line.strip() and previous_blank and indent >= context + 4:
            end = i
            while end < len(lines) and (not lines[end].strip() or
                                        len(lines[end]) - len(lines[end].lstrip(" ")) >= indent):
                end += 1
            while end > i and not lines[end - 1].strip():
                end -= 1
            blocks.append((i + 1, "", [l[indent:] for l in lines[i:end]]))
            i = end
            previous_blank = False
            continue
        if line.strip():
            context = content_indent(line)
        previous_blank = not line.strip()
        i += 1
    return blocks


def tables(text):
    """(header cells, [(line number, cells)]) of each table."""
    found = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        if lines[i].startswith("|") and i + 1 < len(lines) and re.match(r"^\|[-| :]+\|$", lines[i + 1]):
            header = [c.strip() for c in lines[i].strip("|").split("|")]
            rows = []
            i += 2
            while i < len(lines) and lines[i].startswith("|"):
                rows.append((i + 1, [c.strip() for c in re.split(r"(?<!\\)\|", lines[i].strip()[1:-1])]))
                i += 1
            found.append((header, rows))
        else:
            i += 1
    return found


def without_code(text):
    """The text with its code blocks blanked (line numbers kept)."""
    lines = text.split("\n")
    for first, _, block in code_blocks(text):
        for n in range(first - 1, first - 1 + len(block)):
            lines[n] = ""
    return lines


# --- The program ------------------------------------------------------------

def environment_variables():
    """The variables the start-up reads to find the configuration."""
    return set(re.findall(r'pathFromEnv\("([A-Z_]+)"', read("envlib/EnvUnixC.cpp")))


def known_settings():
    """The names the program knows as settings or schema keys, lower case:
    the configuration schema's rows and the setting names the program reads
    (its own list, the one its warning of unknown settings judges by)."""
    rows = read("sxconfig/tools/conf_schema_rows.py")
    names = set(re.findall(r'\b[SBIL]\(r?"([^"]+)"', rows))
    names |= set(re.findall(r"\bKey\('[^']*', [^,]*, r?\"([^\"]+)\"", rows))
    done = subprocess.run([KNOWN_SETTINGS], capture_output=True, text=True, timeout=60)
    if done.returncode != 0 or not done.stdout.strip():
        fail(KNOWN_SETTINGS, "the program's setting names could not be listed: " + done.stderr.strip())
    names |= set(done.stdout.split())
    return {n.lower() for n in names}


def ini_entries(where, lines):
    """The (section, key) pairs of an INI text, read by the agent's reader."""
    with tempfile.NamedTemporaryFile("w", suffix=".ini", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        path = f.name
    try:
        done = subprocess.run([INI_KEYS, path], capture_output=True, text=True, timeout=60)
        if done.returncode == 2:
            fail(where, "the configuration reader skips line " + str(first_skipped(lines)) +
                 " of this block: " + repr(lines[first_skipped(lines) - 1]))
        elif done.returncode != 0:
            fail(where, "the configuration reader could not read this block: " + done.stderr.strip())
        pairs = []
        for line in done.stdout.splitlines():
            section, _, key = line.partition("\t")
            pairs.append((section, key))
        return pairs
    finally:
        os.unlink(path)


def first_skipped(lines):
    """The number of the first line the reader skips (1 when none is found)."""
    section = ""
    for n, line in enumerate(lines, 1):
        if re.match(r"^\s*\[.*\]\s*$", line):
            section = line
            continue
        with tempfile.NamedTemporaryFile("w", suffix=".ini", delete=False) as f:
            f.write((section or "[S]") + "\n" + line + "\n")
            path = f.name
        try:
            if subprocess.run([INI_KEYS, path], capture_output=True, timeout=60).returncode == 2:
                return n
        finally:
            os.unlink(path)
    return 1


def program_exit_codes():
    """{code: (where it is defined, the status it ends a run with)}."""
    codes = {}
    terminal = {}
    for folder in ("tracker/trklib",):
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if name.endswith(".h"):
                for ident, code in TERMINAL_ERRORS.findall(read(f"{folder}/{name}")):
                    terminal[ident] = (int(code, 16), f"{folder}/{name} ({ident})")
    for ident, (code, where) in terminal.items():
        ends = terminal.get(ENDS_AS.get(ident, ident), (code, where))[0]
        codes[code] = (where, exit_of(ends))
    for path, pattern in NAMED_EXIT_CODES:
        found = re.search(pattern, read(path))
        if found is None:
            fail(path, f"no definition matching {pattern!r}: the docs test must learn where it went")
        else:
            code = int(found.group(1), 16)
            codes[code] = (path, exit_of(code))
    return codes


def program_sources():
    """The program's non-test sources in one lower-case text."""
    parts = []
    for folder, dirs, files in os.walk(ROOT, followlinks=True):
        dirs[:] = [d for d in dirs if d not in ("tests", "fuzz", "bench", ".git") and not d.startswith("build")]
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    parts.append(f.read().lower())
    return "\n".join(parts)


def exit_of(code):
    low = code & 0xFF
    return 1 if low == 0 and code >= 0x80000000 else low


# --- The checks -------------------------------------------------------------

def check_links(name, text):
    for number, line in enumerate(without_code(text), 1):
        for target in re.findall(r"\]\(([^)\s]+)\)", line):
            if re.match(r"^[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            resolved = os.path.normpath(os.path.join(os.path.dirname(name), path)) if path else name
            full = os.path.join(ROOT, resolved)
            if not os.path.exists(full):
                fail(f"{name}:{number}", f"the link ({target}) leads to {resolved}, which does not exist")
            elif anchor and resolved.endswith(".md") and anchor not in headings(read(resolved)):
                fail(f"{name}:{number}", f"the link ({target}) names #{anchor}, which is no heading of {resolved}")


def documented_settings(texts):
    """{name: where} of the names in the first column of tables of settings."""
    names = {}
    for name, text in texts.items():
        for header, rows in tables(text):
            if header and header[0].lower() in ("setting", "key"):
                for number, cells in rows:
                    for setting in re.findall(r"`([^`]+)`", cells[0]):
                        names.setdefault(setting, f"{name}:{number}")
    return names


def main():
    texts = {name: read(name) for name in documents()}
    known = known_settings()
    variables = environment_variables()
    documented = documented_settings(texts)

    for name, text in texts.items():
        check_links(name, text)

    # Configuration blocks parse; the keys they use are documented.
    used = {}
    for name, text in texts.items():
        for first, info, lines in code_blocks(text):
            head = next((l.strip() for l in lines if l.strip()), "")
            if info == "ini" or re.match(r"^\[Corvane(\\[^\]]*)?\]$", head):
                for section, key in ini_entries(f"{name}:{first}", lines):
                    if key:
                        used.setdefault(key, f"{name}:{first} [{section}]")
    for path in DEMO_CONFIGURATIONS:
        # A line that is a whole @NAME@ field is filled by the demo.
        lines = [l for l in read(path).split("\n") if not re.match(r"^@[A-Z_]+@$", l)]
        for section, key in ini_entries(path, lines):
            if key:
                used.setdefault(key, f"{path} [{section}]")
    for key, where in sorted(used.items()):
        if key not in documented:
            fail(where, f"the setting {key} is used but has no row in a table of settings in docs/")

    # What the docs document, and write inline as Name=Value, exists.
    for setting, where in sorted(documented.items()):
        if setting.startswith("["):
            continue
        if setting.lower() not in known:
            fail(where, f"the setting {setting} is documented, but neither the configuration schema "
                        "(sxconfig/tools/conf_schema_rows.py) nor the program knows it")
    for name, text in texts.items():
        for number, line in enumerate(without_code(text), 1):
            for setting in re.findall(r"`([A-Z][A-Za-z0-9]*)=[^`]*`", line):
                if setting.lower() not in known and setting not in NOT_SETTINGS and setting not in variables:
                    fail(f"{name}:{number}", f"`{setting}=...` names a setting the program does not know")

    # Every exit status is in the table, with its code.
    table = {}
    for header, rows in tables(texts["docs/exit-status.md"]):
        if header[:2] == ["exit", "code"]:
            for number, cells in rows:
                for code in re.findall(r"0x[0-9A-Fa-f]{8}", cells[1]):
                    table[int(code, 16)] = (number, cells[0])
    for code, (where, status) in sorted(program_exit_codes().items()):
        if code not in table:
            fail("docs/exit-status.md", f"the exit status {status} (code 0x{code:08X}, defined in "
                                        f"{where}) is not in the table")
        elif not re.fullmatch(rf"{status}|errno.*", table[code][1]):
            fail(f"docs/exit-status.md:{table[code][0]}",
                 f"the code 0x{code:08X} ends the run with {status}, not {table[code][1]}")

    sources = program_sources()
    for code, (number, _) in sorted(table.items()):
        if code >> 16 != 0xE000 and f"0x{code:08x}" not in sources:
            fail(f"docs/exit-status.md:{number}", f"the code 0x{code:08X} is in the table, but the program "
                                                  "defines no such code")

    for line in failures[:100]:
        print(line)
    if failures:
        print(f"{len(failures)} finding(s): the README or docs/ say what the program does not")
    return min(len(failures), 100)


if __name__ == "__main__":
    if ROOT is None or INI_KEYS is None or KNOWN_SETTINGS is None:
        print(__doc__, file=sys.stderr)
        sys.exit(100)
    sys.exit(main())
