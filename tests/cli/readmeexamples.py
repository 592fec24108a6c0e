#!/usr/bin/env python3
"""The README's examples run as a reader would run them, and what they quote compared with what the
program prints, so that the text cannot drift from the program.

An example is marked in README.md by an HTML comment that a rendered page does not show:
- `<!-- example -->` before a ```sh block: each command in it is run (a line ending in a backslash
  goes on in the next); the lines `#   TEXT` right after a command are what it prints, and a
  comment of fields and texts after it ("# zNp 89, zNs 28") the table's rows of those fields.
- `<!-- example: COMMAND -->` before a plain ``` block: the block is what COMMAND prints; several
  such comments before one block quote the outputs of their commands one after the other.
- `<!-- example: file NAME -->` before a ```json block: the block is an excerpt of the JSON file
  NAME that an example before it wrote (json_mismatches says how it is read).
A quoted line matches a printed line that begins with it, runs of blanks counted as one; "..." in
a quoted line stands for whatever the program prints there, and a line of "..." alone for lines
left out. The quoted lines are found in the order quoted. Every command runs in one scratch folder,
in the README's order, so that a later command opens the files an earlier one wrote."""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

CLI, README = os.path.abspath(sys.argv[1]), sys.argv[2]
# --without-simulation: the program was configured without the circuit simulator, so the examples
# that simulate or write SPICE decks are not run.
SIMULATION = "--without-simulation" not in sys.argv[3:]
SIMULATING = re.compile(r"(^|\s)(simulate|--spice)(\s|$)")

MARK = re.compile(r"^<!-- example(?:: (.*))? -->$")


def blank_runs(text):
    return " ".join(text.split())


def examples(lines):
    """(line number, [commands], [quoted lines]) for each marked block."""
    i = 0
    while i < len(lines):
        marked = []
        while i < len(lines) and MARK.match(lines[i]):
            marked.append((i + 1, MARK.match(lines[i]).group(1)))
            i += 1
        if not marked:
            i += 1
            continue
        if i >= len(lines) or not lines[i].startswith("```"):
            sys.exit(f"README.md:{marked[0][0]}: an example mark is not followed by a code block")
        fence = lines[i]
        i += 1
        block = []
        while i < len(lines) and lines[i] != "```":
            block.append(lines[i])
            i += 1
        i += 1
        commands = [c for _, c in marked if c]
        if commands and commands[0].startswith("file "):
            yield marked[0][0], commands[0][5:], "\n".join(block)
            continue
        if commands:
            yield marked[0][0], [(c, block) for c in commands[:1]] + [(c, []) for c in commands[1:]]
            continue
        if fence != "```sh":
            sys.exit(f"README.md:{marked[0][0]}: a bare example mark needs a sh block")
        runs, pending = [], None
        for line in block:
            if pending is not None:
                pending += " " + line.strip()
            elif line.startswith("varnesk-cli "):
                pending = line
            elif line.startswith("#   ") and runs:
                runs[-1][1].append(line[4:])
                continue
            else:
                continue
            if pending.endswith("\\"):
                pending = pending[:-1]
            else:
                runs.append([pending, fields_quoted(pending)])
                pending = None
        yield marked[0][0], [(c, q) for c, q in runs]


FIELDS = re.compile(r"^\w+ [-+\d.]+(, \w+ [-+\d.]+)*$")


def fields_quoted(command):
    """A command's comment "zNp 89, zNs 28" quotes the fields' texts as its table prints them."""
    comment = command.partition(" #")[2].strip()
    return [item.strip() for item in comment.split(",")] if FIELDS.match(comment) else []


def command_line(command):
    # A comment after the command is for the reader.
    words = shlex.split(command, comments=True)
    if not words or words[0] != "varnesk-cli":
        sys.exit(f"not a varnesk-cli command: {command}")
    return [CLI] + words[1:]


def matches(quoted, printed):
    parts = [blank_runs(p) for p in quoted.split("...")]
    text = blank_runs(printed)
    if not text.startswith(parts[0]):
        return False
    at = len(parts[0])
    for part in parts[1:]:
        found = text.find(part, at)
        if found < 0:
            return False
        at = found + len(part)
    # A number quoted whole is not the start of a longer one.
    return quoted.rstrip().endswith("...") or at == len(text) or text[at] == " "


def significant(number):
    """The significant digits a number is written with: 0.0716 has 3, 40.0 has 3."""
    digits = repr(number).lstrip("-").split("e")[0].replace(".", "").lstrip("0")
    return max(1, len(digits))


def json_mismatches(quoted, actual, path=""):
    """Where the document differs from the excerpt quoted of it: every key quoted is in the
    document with what it holds; an array's quoted elements are its first, a text "… rest" stands
    for elements left out; a number agrees to the digits it is quoted with."""
    if isinstance(quoted, dict):
        if not isinstance(actual, dict):
            return [f"{path}: not an object"]
        return [m for key, value in quoted.items()
                for m in (json_mismatches(value, actual[key], f"{path}.{key}") if key in actual
                          else [f"{path}.{key}: missing"])]
    if isinstance(quoted, list):
        kept = [q for q in quoted if not (isinstance(q, str) and q.startswith("…"))]
        if not isinstance(actual, list) or len(actual) < len(kept):
            return [f"{path}: not an array of at least {len(kept)}"]
        return [m for k, q in enumerate(kept) for m in json_mismatches(q, actual[k], f"{path}[{k}]")]
    if isinstance(quoted, float) and isinstance(actual, (int, float)) and not isinstance(actual, bool):
        n = significant(quoted)
        return [] if f"{quoted:.{n}g}" == f"{actual:.{n}g}" else [f"{path}: quoted {quoted}, written {actual}"]
    return [] if quoted == actual else [f"{path}: quoted {quoted!r}, written {actual!r}"]


def leaves(value):
    if isinstance(value, dict):
        return sum(leaves(v) for v in value.values())
    if isinstance(value, list):
        return sum(leaves(v) for v in value)
    return 1


def main():
    with open(README, encoding="utf-8") as f:
        lines = f.read().split("\n")
    failures, checked = [], 0
    with tempfile.TemporaryDirectory() as folder:
        for line_number, runs, *excerpt in examples(lines):
            if excerpt:
                with open(os.path.join(folder, runs), encoding="utf-8") as f:
                    written = json.load(f)
                quoted = json.loads(excerpt[0])
                mismatches = json_mismatches(quoted, written)
                checked += leaves(quoted)
                failures += [f"README.md:{line_number}: {runs}{m}" for m in mismatches]
                continue
            if not SIMULATION and any(SIMULATING.search(command) for command, _ in runs):
                continue
            printed = []
            quoted = []
            for command, quote in runs:
                args = command_line(command)
                run = subprocess.run(args, cwd=folder, capture_output=True, text=True, stdin=subprocess.DEVNULL)
                if run.returncode not in (0, 3, 4):
                    failures.append(f"README.md:{line_number}: {command}\n  exit {run.returncode}: {run.stderr}")
                printed += (run.stdout + run.stderr).split("\n")
                quoted += quote
            at = 0
            for q in quoted:
                if not q.strip() or q.strip() == "...":
                    continue
                checked += 1
                found = next((k for k in range(at, len(printed)) if matches(q, printed[k])), None)
                if found is None:
                    near = [p for p in printed if q.split()[:1] and p.split()[:1] == q.split()[:1]]
                    failures.append(f"README.md:{line_number}: quoted, not printed in this order:\n  {q}"
                                    + (f"\n  printed: {near[0]}" if near else ""))
                else:
                    at = found + 1
    for f in failures:
        print(f)
    print(f"{checked - len(failures)} passed, {len(failures)} failed")
    return 1 if failures or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
