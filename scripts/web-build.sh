#!/usr/bin/env bash
# Builds the game's web page with Debian's emscripten (the web preset) into
# build-web/page/: index.html, battle.js and battle.wasm, a folder that any
# static host can serve, from its root or from a sub-path.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset web >/dev/null
cmake --build build-web -j"$(nproc)"
echo "web-build: the page is in $(pwd)/build-web/page/"
