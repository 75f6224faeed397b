#!/usr/bin/env bash
# clang-tidy over the web front-end's emscripten-only files (the platform, the
# viewer's display, the canvas painter and the page's main), which
# scripts/lint.sh never sees: it reads the compile commands of the default
# build, which does not compile them. Uses the web
# build's compile commands (scripts/web-build.sh first) with emscripten's
# target and sysroot, and reports only what lies in frontends/web/ and viewer/.
set -euo pipefail
cd "$(dirname "$0")/.."
sysroot=/usr/share/emscripten/cache/sysroot
if [ ! -f build-web/compile_commands.json ]; then
  echo "web-lint: no build-web/compile_commands.json; run scripts/web-build.sh first" >&2
  exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! clang-tidy -quiet -p build-web --header-filter='(frontends/web|viewer)/' \
  --extra-arg=--target=wasm32-unknown-emscripten --extra-arg=--sysroot="$sysroot" \
  --extra-arg=-isystem"$sysroot/include/c++/v1" \
  frontends/web/WebPlatform.cpp app/WebPage.cpp frontends/web/WebViewer.cpp \
  frontends/web/CanvasPainter.cpp >"$log" 2>&1; then
  grep -E '(warning|error): ' "$log" >&2 || tail -n 20 "$log" >&2
  echo "web-lint: clang-tidy found problems in frontends/web/" >&2
  exit 1
fi
echo "web-lint: clang-tidy found nothing in the emscripten-only files"
