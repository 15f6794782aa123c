#!/usr/bin/env bash
# Sets up the machine, builds the program (not its tests and benchmarks: scripts/test.sh
# builds those) and starts it against the bundled demo site, offline: every request is
# answered by the in-memory Jira site seeded from scripts/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh Zuvo
# The demo site: the in-memory Jira site seeded from scripts/demo/site.json. It starts from
# its seed at every start, and so does the demo's own data folder (the store it signs in to).
export ZUVO_DEMO_SITE="$PWD/scripts/demo"
export XDG_DATA_HOME="$PWD/build/demo-data"
rm -rf "$XDG_DATA_HOME" && mkdir -p "$XDG_DATA_HOME"
# As root (in a container, say) the web engine runs only without its sandbox.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/Zuvo/Zuvo "$@"
fi
exec build/Zuvo/Zuvo "$@"
