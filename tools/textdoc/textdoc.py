#!/usr/bin/env python3
"""usage: textdoc.py crlf|pdf IN OUT

Turns the plain text documents of the setup into what it ships.

  textdoc.py crlf IN OUT   the text with CR LF line ends (Windows text files)
  textdoc.py pdf IN OUT    a PDF typeset by groff: the first line is the
                           title, blank lines part paragraphs, a line in
                           capitals alone is a heading, "- " starts an item

Texts are 8-bit (Windows-1252), as the programs show them.
"""
import subprocess
import sys


def crlf(source, target):
    with open(source, "rb") as f:
        text = f.read().replace(b"\r\n", b"\n")
    with open(target, "wb") as f:
        f.write(text.replace(b"\n", b"\r\n"))


def escape(line):
    # groff's escape character, and the control characters at a line's start.
    line = line.replace("\\", "\\e")
    if line.startswith((".", "'")):
        line = "\\&" + line
    return line


def is_heading(line):
    letters = [c for c in line if c.isalpha()]
    return bool(letters) and line == line.upper() and len(line) < 60


def to_ms(text):
    lines = text.replace("\r\n", "\n").split("\n")
    out = [".nr PS 11", ".nr VS 14", ".ds CH", ".TL", escape(lines[0].strip()), ".LP"]
    paragraph_open = False
    for raw in lines[1:]:
        line = raw.rstrip()
        if not line:
            paragraph_open = False
            continue
        if line.startswith("- "):
            out += [".IP \\(bu 2", escape(line[2:])]
            paragraph_open = True
        elif line.startswith("  ") and paragraph_open:
            out.append(escape(line.strip()))
        elif is_heading(line) and not paragraph_open:
            out += [".SH", escape(line)]
            paragraph_open = False
            out.append(".LP")
            paragraph_open = True
            continue
        else:
            if not paragraph_open:
                out.append(".PP")
                paragraph_open = True
            out.append(escape(line))
    return "\n".join(out) + "\n"


def pdf(source, target):
    with open(source, "r", encoding="cp1252") as f:
        ms = to_ms(f.read())
    result = subprocess.run(["groff", "-ms", "-Tpdf", "-Kcp1252"], input=ms.encode("cp1252"),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if result.returncode != 0 or not result.stdout.startswith(b"%PDF"):
        sys.stderr.write("textdoc: groff failed on %s: %s\n" % (source, result.stderr.decode(errors="replace")))
        return 1
    with open(target, "wb") as f:
        f.write(result.stdout)
    return 0


def refusal(args):
    """What is wrong with the arguments, or None."""
    for arg in args:
        if arg.startswith("-"):
            return "unknown option '" + arg + "'"
    if not args:
        return "no command given"
    if args[0] not in ("crlf", "pdf"):
        return "unknown command '" + args[0] + "'"
    if len(args) != 3:
        return "'" + args[0] + "' takes IN and OUT"
    return None


def main(argv):
    if argv[1:] in (["--help"], ["-h"]):
        sys.stdout.write(__doc__)
        return 0
    why = refusal(argv[1:])
    if why:
        sys.stderr.write("textdoc.py: " + why + "\n" + __doc__)
        return 2
    if argv[1] == "crlf":
        crlf(argv[2], argv[3])
        return 0
    return pdf(argv[2], argv[3])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
