#!/usr/bin/env python3
"""Every relative link in README.md and docs/*.md leads somewhere.

A link [text](target) or ![alt](target) whose target has no scheme must
name an existing file or folder, relative to the page that holds it; a
#anchor (alone, or after a page of these) must be one of that page's
headings, made into an anchor as GitHub does: lowercase, everything but
letters, digits, blanks, - and _ dropped, blanks made -, and a second
heading of the same anchor given -1, a third -2.

  links_test.py SOURCE_DIR
"""

import pathlib
import re
import sys

LINK = re.compile(r"!?\[((?:[^\[\]]|\[[^\]]*\])*)\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")


def prose_lines(text):
    """The page's lines outside fenced code blocks, with their numbers."""
    fenced = None
    for number, line in enumerate(text.split("\n"), 1):
        fence = FENCE.match(line)
        if fence:
            if fenced is None:
                fenced = fence.group(1)
            elif fence.group(1) == fenced:
                fenced = None
            continue
        if fenced is None:
            yield number, line


def anchor(heading):
    text = LINK.sub(lambda m: m.group(1), heading)
    text = "".join(c for c in text.lower() if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path):
    found = set()
    seen = {}
    for _, line in prose_lines(path.read_text(encoding="utf-8")):
        heading = HEADING.match(line)
        if heading:
            name = anchor(heading.group(2))
            count = seen.get(name, 0)
            seen[name] = count + 1
            found.add(name if count == 0 else f"{name}-{count}")
    return found


def dead_links(page, root):
    dead = []
    for number, line in prose_lines(page.read_text(encoding="utf-8")):
        line = re.sub(r"`[^`]*`", "", line)  # a link inside a code span is text
        for match in LINK.finditer(line):
            target = match.group(2)
            if not target or SCHEME.match(target) or target.startswith("/"):
                continue
            where = f"{page.relative_to(root)}:{number}: ({target})"
            path_part, _, fragment = target.partition("#")
            leads_to = (page.parent / path_part).resolve() if path_part else page
            if not leads_to.exists():
                dead.append(f"{where}: no file {path_part}")
            elif fragment and leads_to.suffix == ".md" and fragment not in anchors(leads_to):
                dead.append(f"{where}: no heading #{fragment} in {leads_to.relative_to(root)}")
    return dead


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    dead = [entry for page in pages for entry in dead_links(page, root)]
    for entry in dead:
        print(entry)
    print(f"{len(pages)} pages, {len(dead)} dead relative links")
    return 1 if dead else 0


if __name__ == "__main__":
    sys.exit(main())
