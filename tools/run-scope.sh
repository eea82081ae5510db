# Sourced by the commands a user runs (tools/run-velk, app/shell/bench/run-tour): what the command
# starts (Wine's server, services and programs, the CUPS scheduler and Xvfb of tools/wine-env)
# carries the command's mark in its environment and ends with the command (tools/stop-wine-env
# --marked); what ran before it carries no mark and runs on. A script with an EXIT trap of its
# own calls velk_run_end from it.
VELK_RUN_MARK="$(basename "$0")-$$-$(date +%s%N)"
export VELK_RUN_MARK
velk_run_stopper="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/stop-wine-env"
velk_run_end() {
  "$velk_run_stopper" --marked "$VELK_RUN_MARK"
}
trap velk_run_end EXIT
