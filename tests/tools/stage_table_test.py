#!/usr/bin/env python3
"""The table of stages (tools/stages.sh), through scripts that source it as
tools/test.sh and .ci/run do, with fake stages: one that fails, one after it
that passes, one that never runs; a script run by another adds its rows to
the other's table; a stage that leaves a process holding its output ends.

  stage_table_test.py SOURCE_DIR
"""

import os
import pathlib
import re
import signal
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = pathlib.Path(sys.argv.pop(1)).resolve()
STAGES = SOURCE_DIR / "tools" / "stages.sh"

HEADER = "stage        result    passed  failed  skipped  seconds"


def run_script(folder, name, text, **env):
    script = folder / name
    script.write_text("set -euo pipefail\nsource \"$STAGES\"\n" + text, encoding="utf-8")
    environment = {k: v for k, v in os.environ.items() if k != "KOSTREL_STAGES"}
    environment.update(STAGES=str(STAGES), TMPDIR=str(folder), **env)
    return subprocess.run(["bash", str(script)], cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=60)


def table(output):
    """The table's rows after its header, with the seconds as S."""
    lines = output.split("\n")
    start = lines.index(HEADER)
    return [re.sub(r" +[0-9]+$", " S", line) for line in lines[start + 1:] if line]


class StageTable(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = pathlib.Path(self.scratch.name)

    def tearDown(self):
        self.scratch.cleanup()

    def test_a_failing_stage_is_reported_and_the_next_runs(self):
        result = run_script(self.folder, "run.sh", r"""
stages_plan broken counted never
broken() {
  printf '%s\n' '1/2 Test #1: one .......   Passed    0.01 sec' \
    '      Start  2: two' '  2/2 Test #2: two .......***Failed    0.02 sec'
  false
  echo "after the failure"
}
stage broken broken
stage counted printf '%s\n' '  1/4 Test  #1: a ......   Passed    0.01 sec' \
  '  2/4 Test  #2: b ......***Skipped   0.00 sec' '  3/4 Test  #3: c ......   Passed    1.50 sec' \
  '  4/4 Test  #4: d ......***Not Run (Disabled)   0.00 sec'
if stages_failed; then exit 1; fi
""")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertNotIn("after the failure", result.stdout)
        self.assertIn("2/2 Test #2: two .......***Failed", result.stdout)
        self.assertEqual(table(result.stdout), [
            "broken       failed         1       1        0 S",
            "counted      passed         2       0        2 S",
            "never        not run        -       -        -        -",
        ])

    def test_a_stage_whose_command_fails_without_tests_fails(self):
        result = run_script(self.folder, "run.sh", """
stages_plan build
stage build sh -c 'echo "CMake Error: no compiler"; exit 2'
if stages_failed; then exit 1; fi
""")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(table(result.stdout), ["build        failed         0       0        0 S"])

    def test_every_stage_passing_passes(self):
        result = run_script(self.folder, "run.sh", """
stages_plan one
stage one echo '  1/1 Test  #1: a ......   Passed    0.01 sec'
if stages_failed; then exit 1; fi
""")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(table(result.stdout), ["one          passed         1       0        0 S"])

    def test_a_run_that_dies_before_its_stages_shows_them_not_run(self):
        result = run_script(self.folder, "run.sh", """
stages_plan first second
false
stage first true
""")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(table(result.stdout), [
            "first        not run        -       -        -        -",
            "second       not run        -       -        -        -",
        ])

    def test_counts_given_by_the_stage_replace_ctests(self):
        result = run_script(self.folder, "run.sh", """
stages_plan fuzz
targets() { echo '  1/1 Test  #1: a ......   Passed    0.01 sec'; stage_counts 3 1 0; return 1; }
stage fuzz targets
if stages_failed; then exit 1; fi
""")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(table(result.stdout), ["fuzz         failed         3       1        0 S"])

    def test_a_script_run_by_another_adds_its_rows_to_the_others_table(self):
        (self.folder / "inner.sh").write_text("""set -euo pipefail
source "$STAGES"
stages_plan inner_a inner_b
stage inner_a false
stage inner_b true
if stages_failed; then exit 1; fi
""", encoding="utf-8")
        result = run_script(self.folder, "outer.sh", """
stages_plan inner_a inner_b outer
bash inner.sh || echo "inner status $?"
stage outer true
if stages_failed; then exit 1; fi
""")
        self.assertEqual(result.returncode, 1)
        self.assertIn("inner status 1", result.stdout)
        self.assertEqual(result.stdout.count(HEADER), 1)
        self.assertEqual(table(result.stdout), [
            "inner_a      failed         0       0        0 S",
            "inner_b      passed         0       0        0 S",
            "outer        passed         0       0        0 S",
        ])
        self.assertEqual([p.name for p in self.folder.iterdir() if p.name.startswith("kostrel-stage")], [])

    def test_a_process_left_holding_a_stages_output_does_not_hold_the_run(self):
        pid_file = self.folder / "daemon.pid"
        result = run_script(self.folder, "run.sh", f"""
stages_plan daemon
stage daemon sh -c 'sleep 120 & echo $! > {pid_file}; echo started'
if stages_failed; then exit 1; fi
""")
        # The run ended while the process still ran: it did not wait for it.
        daemon = int(pid_file.read_text())
        os.kill(daemon, 0)
        os.kill(daemon, signal.SIGKILL)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("started", result.stdout)
        self.assertEqual(table(result.stdout), ["daemon       passed         0       0        0 S"])


if __name__ == "__main__":
    unittest.main()
