#!/usr/bin/env bash
# Installs what the web page needs, builds it into build-web/page/ and serves
# that folder at http://localhost:8000 until Ctrl+C. The folder can be copied
# as it is to any static host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
scripts/web-build.sh
echo "web: playing at http://localhost:8000/ (Ctrl+C stops the server)"
exec scripts/web-serve.sh build-web/page 8000
