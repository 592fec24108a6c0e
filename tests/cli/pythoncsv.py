#!/usr/bin/env python3
"""Batch output as Python's csv module reads it: for a comma and a semicolon delimiter, every
row is as wide as the header, and every cell holds what the same run writes into its JSON line,
whatever control characters, lone carriage returns, quotes or delimiters the texts hold and
however many checks fire."""

import csv
import io
import json
import subprocess
import sys

CLI = sys.argv[1]

# Texts a spreadsheet cell may hold; each reaches a field and, being unreadable, a stop's message.
ODD_TEXTS = [
    "a\rb", "\r", "x\r", "\ry", "a\nb", "a\r\nb", "\n\r", "\t", "a\tb", " 12", "12 ",
    "\x00", "nul\x00x", "\x01\x02", "\x1b[31m", "\x7f", "\x0b\x0c", "\x1f", "\u0085", "\u2028",
    'q"uote', '"', "a,b", "a;b", "1,5", ";", ",",
]


def rows():
    # Vor = 50 is below its range: with Vo and Io readable several checks fire on the row.
    yield ["50", "12", "0.45"]
    yield ["85", "12", "0.45"]
    for text in ODD_TEXTS:
        yield ["50", text, "0.45"]
        yield ["50", "12", text]


def run(args, text):
    done = subprocess.run([CLI] + args, input=text.encode(), capture_output=True,
                          env={"LC_ALL": "C"}, check=False)
    if done.returncode not in (0, 3):
        sys.exit(f"{args}: status {done.returncode}: {done.stderr.decode(errors='replace')}")
    return done.stdout.decode()


def expected_cells(design):
    stops = "; ".join(f"{s['action']}:{s['field']} {s['reason']}" for s in design["stops"])
    checks = "; ".join(c["id"] for c in design["checks"])
    return list(design["fields"].values()) + [stops, checks]


def main():
    failures = []
    for delimiter, symbol in ((",", "."), (";", ",")):
        given = io.StringIO(newline="")
        writer = csv.writer(given, delimiter=delimiter, quoting=csv.QUOTE_ALL, lineterminator="\r\n")
        writer.writerow(["Vor", "Vo", "Io"])
        writer.writerows(rows())
        args = ["psr", "--batch", f"--delimiter={delimiter}", f"--decimal-symbol={symbol}",
                "design", "choose", "verify"]
        written = list(csv.reader(io.StringIO(run(args, given.getvalue()), newline=""),
                                  delimiter=delimiter, strict=True))
        designs = [json.loads(line) for line in run(args + ["--json"], given.getvalue()).split("\n")[:-1]]
        header = written[0]
        expected = list(rows())
        if len(written) != len(expected) + 1 or len(designs) != len(expected):
            failures.append(f"'{delimiter}': {len(written) - 1} CSV rows and {len(designs)} JSON lines "
                            f"for {len(expected)} rows")
            continue
        several = 0
        for (vor, vo, io_text), row, design in zip(expected, written[1:], designs):
            if len(row) != len(header):
                failures.append(f"'{delimiter}': {len(row)} cells where the header has {len(header)}: {row!r}")
            elif row != expected_cells(design):
                failures.append(f"'{delimiter}': {row!r} is not {expected_cells(design)!r}")
            elif [row[header.index(name)] for name in ("Vor", "Vo", "Io")] != [vor, vo, io_text]:
                failures.append(f"'{delimiter}': the texts {[vor, vo, io_text]!r} came back otherwise")
            several += len(design["checks"]) > 1
        if several < 2:
            failures.append(f"'{delimiter}': several checks fired on {several} rows; the file shows nothing")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
