#!/usr/bin/env bash
# Sets up the machine, builds the program (not its tests and benchmarks: scripts/test.sh
# builds those) and starts it against the bundled demo site, offline: every request is
# answered by the URL-session test double from recorded answers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh Zuvo
if [ -f scripts/demo/URLSessionMock.json ]; then
  export URLSessionMock="$(cat scripts/demo/URLSessionMock.json)"
  export ZUVO_MOCK_RESOURCES="$PWD/scripts/demo"
fi
# As root (in a container, say) the web engine runs only without its sandbox.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/Zuvo/Zuvo "$@"
fi
exec build/Zuvo/Zuvo "$@"
