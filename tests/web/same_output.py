"""Runs two commands and fails unless they write the same bytes to standard
output, naming the first line where they differ and how many lines do.
    same_output.py COMMAND... -- COMMAND...
"""
import subprocess
import sys


def output(command):
    run = subprocess.run(command, stdout=subprocess.PIPE, check=False)
    if run.returncode != 0:
        sys.exit(f"{' '.join(command)}: status {run.returncode}")
    return run.stdout


def main():
    args = sys.argv[1:]
    split = args.index("--")
    first, second = args[:split], args[split + 1:]
    a, b = output(first), output(second)
    if a == b:
        print(f"the same {len(a)} bytes, {len(a.splitlines())} lines")
        return
    lines_a, lines_b = a.split(b"\n"), b.split(b"\n")
    differ = [i for i in range(max(len(lines_a), len(lines_b)))
              if i >= len(lines_a) or i >= len(lines_b) or lines_a[i] != lines_b[i]]
    i = differ[0]
    show = lambda lines: lines[i].decode(errors="replace") if i < len(lines) else "(no line)"
    sys.exit(f"{len(differ)} lines differ; the first, line {i + 1}:\n  {' '.join(first)}: {show(lines_a)}\n"
             f"  {' '.join(second)}: {show(lines_b)}")


main()
