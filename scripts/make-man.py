#!/usr/bin/env python3
"""Writes a program's manual page from its section of README.md, so that the page and the
README cannot drift apart. The section (a "## " heading) holds an indented synopsis line,
the paragraphs that describe the program, a table of options (| `--opt ARG` | meaning |)
and "### " subsections; tables in a subsection become tagged paragraphs, an indented block
an example.

usage: make-man.py README SECTION-HEADING PROGRAM "SUMMARY" VERSION OUTPUT"""
import re
import sys


def fail(msg):
    sys.stderr.write("make-man.py: " + msg + "\n")
    sys.exit(1)


def esc(text):
    text = text.replace("\\", "\\e")
    return text


def code_span(text):
    return "\\fB" + esc(text).replace("-", "\\-") + "\\fR"


def inline(text):
    out = []
    pos = 0
    for m in re.finditer(r"`([^`]*)`", text):
        out.append(esc(text[pos:m.start()]))
        out.append(code_span(m.group(1)))
        pos = m.end()
    out.append(esc(text[pos:]))
    s = "".join(out)
    s = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", s)
    return s


def line_out(s):
    # A line starting with a dot or an apostrophe would be read as a request.
    return "\\&" + s if s[:1] in (".", "'") else s


def term(cell):
    """An option cell such as `--frames N` or `--windowed`, `--fullscreen`."""
    parts = []
    for m in re.finditer(r"`([^`]*)`", cell):
        words = m.group(1).split(" ", 1)
        p = "\\fB" + esc(words[0]).replace("-", "\\-") + "\\fR"
        if len(words) > 1:
            p += " \\fI" + esc(words[1]) + "\\fR"
        parts.append(p)
    return ", ".join(parts) if parts else inline(cell)


def cells(row):
    inner = row.strip()[1:-1]
    # Split on bars outside code spans.
    out, cur, in_code = [], "", False
    for ch in inner:
        if ch == "`":
            in_code = not in_code
        if ch == "|" and not in_code:
            out.append(cur.strip())
            cur = ""
        else:
            cur += ch
    out.append(cur.strip())
    return out


def blocks(lines):
    """Paragraphs, tables, code blocks and subheadings of a section, in order."""
    i = 0
    while i < len(lines):
        ln = lines[i]
        if not ln.strip():
            i += 1
        elif ln.startswith("### "):
            yield ("heading", ln[4:].strip())
            i += 1
        elif ln.startswith("    "):
            block = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                block.append(lines[i][4:])
                i += 1
            while block and not block[-1].strip():
                block.pop()
            yield ("code", block)
        elif ln.lstrip().startswith("|"):
            rows = []
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            body = [r for r in rows[1:] if not all(re.fullmatch(r":?-+:?", c) for c in r)]
            yield ("table", body)
        else:
            para = []
            while i < len(lines) and lines[i].strip() and not lines[i].startswith(("    ", "### ")) \
                    and not lines[i].lstrip().startswith("|"):
                para.append(lines[i].strip())
                i += 1
            yield ("para", " ".join(para))


def main(argv):
    if len(argv) != 7:
        fail(__doc__.strip().splitlines()[-1])
    readme, heading, program, summary, version, output = argv[1:]
    try:
        text = open(readme, encoding="utf-8").read()
    except OSError as e:
        fail("cannot read %s: %s" % (readme, e))
    lines = text.split("\n")
    try:
        start = lines.index("## " + heading) + 1
    except ValueError:
        fail('%s has no section "## %s" for the manual page of %s' % (readme, heading, program))
    end = next((k for k in range(start, len(lines)) if lines[k].startswith("## ")), len(lines))
    section = list(blocks(lines[start:end]))

    out = ['.TH %s 6 "" "%s %s" "Games"' % (program.upper().replace("-", "\\-"), program, version),
           ".SH NAME", "%s \\- %s" % (program.replace("-", "\\-"), esc(summary))]
    synopsis = next((b for b in section if b[0] == "code"), None)
    options = next((b for b in section if b[0] == "table"), None)
    if synopsis is None or options is None:
        fail('the section "## %s" of %s needs an indented synopsis line and a table of options' % (heading, readme))
    out += [".SH SYNOPSIS", ".nf"] + [line_out(inline(s)) for s in synopsis[1]] + [".fi"]
    out.append(".SH DESCRIPTION")
    for kind, value in section:
        if value is synopsis[1] or value is options[1]:
            if value is options[1]:
                out.append(".SH OPTIONS")
                for row in value:
                    out += [".TP", term(row[0]), line_out(inline(row[1] if len(row) > 1 else ""))]
                out.append(".SH NOTES")
            continue
        if kind == "heading":
            out.append(".SH " + esc(value.upper()))
        elif kind == "para":
            out += [".PP", line_out(inline(value))]
        elif kind == "code":
            out += [".PP", ".RS", ".nf"] + [line_out(esc(s)) for s in value] + [".fi", ".RE"]
        elif kind == "table":
            for row in value:
                out += [".TP", term(row[0]) if "`" in row[0] else "\\fB" + inline(row[0]) + "\\fR",
                        line_out(inline(row[1] if len(row) > 1 else ""))]
    # A NOTES heading with nothing under it is dropped.
    cleaned = []
    for k, s in enumerate(out):
        if s == ".SH NOTES" and (k + 1 == len(out) or out[k + 1].startswith(".SH ")):
            continue
        cleaned.append(s)
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(cleaned) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
