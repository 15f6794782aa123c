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
status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a build/Zuvo/Zuvo "$@" || status=$?
else
  build/Zuvo/Zuvo "$@" || status=$?
fi
exit "$status"
