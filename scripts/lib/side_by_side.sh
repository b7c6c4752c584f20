# shellcheck shell=bash
# Jobs run side by side, each with its output in a log that is printed when
# it ends, so that a stage's output reads as if the jobs had run one after
# another.  Sourced by the stages; the caller sets `logs` (a directory) and
# `start` (the stage's $SECONDS at its start), and reads `failed`.
#
#   start_logged NAME COMMAND...   run COMMAND in the background into $logs/NAME.log
#   wait_logged LABEL              wait for every job started so far, in the order
#                                  started; print each log under "--- LABEL: NAME";
#                                  add the names of those that failed to `failed`

failed=()
logged_names=()
logged_pids=()

start_logged() {
  local name=$1
  shift
  "$@" >"$logs/$name.log" 2>&1 &
  logged_names+=("$name")
  logged_pids+=($!)
}

wait_logged() {
  local label=$1 i name status
  for i in "${!logged_names[@]}"; do
    name=${logged_names[$i]}
    status=0
    wait "${logged_pids[$i]}" || status=$?
    echo "--- $label: $name"
    cat "$logs/$name.log"
    if [[ $status -eq 0 ]]; then
      echo "$label: $name passed ($((SECONDS - start)) s since the stage began)"
    else
      echo "$label: $name FAILED with status $status" >&2
      failed+=("$name")
    fi
  done
  logged_names=()
  logged_pids=()
}
