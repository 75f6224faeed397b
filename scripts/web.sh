#!/usr/bin/env bash
# Installs what the web page needs, builds it into build-web/page/ and serves
# that folder at http://localhost:8000 (or PORT) until Ctrl+C. The folder can
# be copied as it is to any static host.
#   scripts/web.sh             serves on port 8000
#   PORT=8080 scripts/web.sh   on another port, when 8000 is taken
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
scripts/web-build.sh
port=${PORT:-8000}
echo "web: playing at http://localhost:$port/ (Ctrl+C stops the server)"
exec scripts/web-serve.sh build-web/page "$port"
