#!/usr/bin/env bash
# Configures and builds Zuvo into build/ (Ninja, release with debug info): the targets
# given (e.g. `Zuvo`, the program alone), or everything: tests and benchmarks too.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
