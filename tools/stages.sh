# The stages of a test run and their table, shared by tools/test.sh and
# .ci/run (sourced by both):
#   stages_plan NAME...     names the stages this run means to run, in order;
#                           each shows as "not run" until it has run.
#   stage NAME COMMAND...   runs COMMAND (a program or a shell function) with
#                           its output shown and kept, counts the tests that
#                           ctest reported in it, and records the stage's
#                           result and seconds. A failing stage does not stop
#                           the run: stage returns 0, and the next one runs.
#   stage_counts PASSED FAILED SKIPPED
#                           called by a stage's command, gives the stage's
#                           counts when they come from elsewhere than ctest
#                           (the fuzz targets), in place of ctest's.
#   stages_failed           status 0 when a stage of this script failed or
#                           never ran.
# The first script of a run to source this file owns the table: it keeps it in
# a file named by KOSTREL_STAGES (exported, so that a script it runs adds its
# stages there) and prints it when it exits, whatever the reason. A script
# run under it adds its rows and leaves the printing to the owner.
# A row: name, result (passed, failed, not run), passed, failed, skipped,
# seconds, tab-separated.

if [[ -z ${KOSTREL_STAGES:-} ]]; then
  KOSTREL_STAGES=$(mktemp "${TMPDIR:-/tmp}/kostrel-stages.XXXXXX")
  export KOSTREL_STAGES
  kostrel_stages_owner=1
  trap stages_at_exit EXIT
else
  kostrel_stages_owner=0
fi
kostrel_stages_mine=()

# stages_row NAME RESULT PASSED FAILED SKIPPED SECONDS: puts the row in the
# table, in place of an earlier row of that name.
stages_row() {
  local rows
  rows=$(awk -F '\t' -v name="$1" -v row="$(printf '%s\t' "$@")" \
    'BEGIN { sub(/\t$/, "", row) } $1 == name { $0 = row; found = 1 } { print }
     END { if (!found) print row }' "$KOSTREL_STAGES")
  printf '%s\n' "$rows" > "$KOSTREL_STAGES"
}

stages_plan() {
  local name
  for name in "$@"; do
    kostrel_stages_mine+=("$name")
    stages_row "$name" "not run" - - - -
  done
}

# ctest's line for each test it ran: "  3/50 Test  #3: name ....   Passed   0.01 sec",
# "***Failed", "***Skipped", "***Not Run (Disabled)", "***Timeout", "***Exception: ...".
stages_count() {
  awk '/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
         if ($0 ~ /\*\*\*Skipped|\*\*\*Not Run \(Disabled\)/) skipped++
         else if ($0 ~ / Passed +[0-9.]+ sec/) passed++
         else failed++
       }
       END { printf "%d\t%d\t%d\n", passed, failed, skipped }' "$1"
}

stage() {
  local name=$1 log start status counts result errexit=
  shift
  [[ $- == *e* ]] && errexit=1
  log=$(mktemp "${TMPDIR:-/tmp}/kostrel-stage.XXXXXX")
  start=${EPOCHREALTIME/,/.}
  echo "== stage $name"
  # The output goes to the log and is shown from there until the command
  # ends: a daemon that a stage leaves holding its output (Wine's server,
  # a browser) cannot keep the stage from ending, as it would a pipe's reader.
  set +e
  ( if [[ -n $errexit ]]; then set -e; fi; KOSTREL_STAGE_COUNTS=$log.counts; "$@" ) >"$log" 2>&1 &
  local pid=$!
  tail -n +1 -f --pid="$pid" "$log" &
  local shown=$!
  wait "$pid"
  status=$?
  wait "$shown"
  if [[ -n $errexit ]]; then set -e; fi
  if [[ -f $log.counts ]]; then
    counts=$(cat "$log.counts")
  else
    counts=$(stages_count "$log")
  fi
  rm -f "$log" "$log.counts"
  result=passed
  if ((status != 0)) || [[ $(cut -f 2 <<<"$counts") != 0 ]]; then
    result=failed
  fi
  local seconds
  seconds=$(awk -v a="$start" -v b="${EPOCHREALTIME/,/.}" 'BEGIN { printf "%.0f", b - a }')
  local passed failed skipped
  IFS=$'\t' read -r passed failed skipped <<<"$counts"
  stages_row "$name" "$result" "$passed" "$failed" "$skipped" "$seconds"
  [[ " ${kostrel_stages_mine[*]} " == *" $name "* ]] || kostrel_stages_mine+=("$name")
  echo "== stage $name: $result (status $status)"
  return 0
}

stage_counts() {
  printf '%d\t%d\t%d\n' "$1" "$2" "$3" > "$KOSTREL_STAGE_COUNTS"
}

stages_failed() {
  local name
  for name in "${kostrel_stages_mine[@]}"; do
    if ! awk -F '\t' -v name="$name" '$1 == name && $2 == "passed" { ok = 1 } END { exit !ok }' \
        "$KOSTREL_STAGES"; then
      return 0
    fi
  done
  return 1
}

# The owner's EXIT trap: a script that sets a trap of its own calls it there.
stages_at_exit() {
  stages_table
  if ((kostrel_stages_owner)); then rm -f "$KOSTREL_STAGES"; fi
}

stages_table() {
  ((kostrel_stages_owner)) || return 0
  echo
  awk -F '\t' 'BEGIN { printf "%-12s %-8s %7s %7s %8s %8s\n", "stage", "result", "passed", "failed", "skipped", "seconds" }
    { printf "%-12s %-8s %7s %7s %8s %8s\n", $1, $2, $3, $4, $5, $6 }' "$KOSTREL_STAGES"
}
