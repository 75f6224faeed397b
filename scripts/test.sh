#!/usr/bin/env bash
# Installs what is missing (test tools too), builds everything and runs every
# test: unit tests, battle-sim tests and the end-to-end tests of the real
# window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
