#!/usr/bin/env bash
# Installs what is missing, builds the game and battle-sim (which replays the
# seed the game names at its end) and starts the game in its window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run --target battle battle-sim -j"$(nproc)"
exec build-run/app/battle
