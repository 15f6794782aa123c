#!/usr/bin/env bash
# Configures and builds Zuvo into build/ (Ninja, optimised, no debug info: a build with it
# takes several times the disk, more than some machines have free): the targets
# given (e.g. `Zuvo`, the program alone), or everything: tests and benchmarks too.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
