"""Each front end (the program's folder src/program, kostrel-series/, web/,
python/, r/, octave/) stands on the libraries of src/ only: no file of a
front end names another front end's folder (an include, a source in a build
file, an include path), and nothing of the libraries under src/ names a
front end. Prints every crossing it finds and fails when there is one.

    python3 front_ends_stand_on_libraries.py SOURCE_DIR
"""
import pathlib
import re
import sys

FRONT_ENDS = ["src/program", "kostrel-series", "web", "python", "r", "octave"]
LIBRARIES = ["src/core", "src/platform", "src/kostrel", "src/figure", "src/series", "include/kostrel"]
SUFFIXES = {".cc", ".h", ".c", ".cpp", ".txt", ".cmake", ".py", ".R", ".m", ".in", ".html", ".js"}
NAMES = {"CMakeLists.txt", "Makevars", "Makevars.in", "Makefile", "configure"}


def files(root, folder):
    base = root / folder
    if not base.is_dir():
        return []
    return [p for p in sorted(base.rglob("*"))
            if p.is_file() and (p.suffix in SUFFIXES or p.name in NAMES)]


def patterns(folder):
    """What names `folder` from elsewhere: a path into it from the source root
    or from a sibling, or (for src/program) an include of its headers."""
    name = re.escape(folder)
    found = [re.compile(r"(SOURCE_DIR\}?/|\.\./)" + name + r"(/|\b)"),
             re.compile(r"#\s*include\s*[\"<]" + name + r"/")]
    if folder.startswith("src/"):
        short = re.escape(folder[len("src/"):])
        found.append(re.compile(r"#\s*include\s*[\"<]" + short + r"/"))
    return found


def crossings(root):
    found = []
    for user in FRONT_ENDS + LIBRARIES:
        others = [f for f in FRONT_ENDS if f != user]
        for path in files(root, user):
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                for other in others:
                    if any(p.search(line) for p in patterns(other)):
                        found.append(f"{path.relative_to(root)}:{number}: {user} names {other}: {line.strip()}")
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    found = crossings(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} crossing(s) between front ends, or from a library up to a front end")
        return 1
    print("every front end stands on the libraries of src/ only")
    return 0


if __name__ == "__main__":
    sys.exit(main())
