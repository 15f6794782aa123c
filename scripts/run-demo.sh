#!/usr/bin/env bash
# Sets up the machine, builds the program (not its tests and benchmarks: scripts/test.sh
# builds those) and starts it against the bundled demo site, offline: every request is
# answered by the in-memory Jira site seeded from scripts/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh Zuvo
# The demo site: the in-memory Jira site seeded from scripts/demo/site.json. It starts from
# its seed at every start, and so does the demo's own data folder (the store it signs in to):
# a new one for each start, removed when the program ends, so that a demo never meets the
# store of another program (which it would hand itself over to) and two demos run side by side.
export ZUVO_DEMO_SITE="$PWD/scripts/demo"
mkdir -p build
XDG_DATA_HOME="$(mktemp -d "$PWD/build/demo-data.XXXXXX")"
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
# As root (in a container, say) the web engine runs only without its sandbox.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# The program runs beside this script, which passes a SIGTERM or SIGINT on to it (it then
# quits as Quit does) and waits until it has ended before its data folder goes. Under
# xvfb-run the program is not this script's child: it writes down its process id.
pidfile="$XDG_DATA_HOME/.program.pid"
program=(sh -c 'echo "$$" > "$0" && exec build/Zuvo/Zuvo "$@"' "$pidfile" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a "${program[@]}" &
else
  "${program[@]}" &
fi
runner=$!
pass_on() { [ -s "$pidfile" ] && kill -s "$1" "$(cat "$pidfile")" 2>/dev/null || true; }
trap 'pass_on TERM' TERM
trap 'pass_on INT' INT
# A signal passed on ends the wait early (status 128 + the signal's number): wait again
# while the program runs.
while :; do
  status=0
  wait "$runner" || status=$?
  [ "$status" -gt 128 ] && kill -0 "$runner" 2>/dev/null || break
done
exit "$status"
