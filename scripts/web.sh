#!/usr/bin/env bash
# Installs what the web page needs, builds it into build-web/page/ and serves
# that folder on 127.0.0.1 until Ctrl+C. The folder can be copied as it is to
# any static host.
#   scripts/web.sh             serves on port 8000
#   scripts/web.sh --port P    on port P (PORT=P does the same)
#   scripts/web.sh --zip       builds, then writes build-web/battle-web.zip for
#                              game sites (index.html at its root) and stops
# A port that is taken is said in one line, with a free one to try, before
# anything is installed or built.
set -euo pipefail
cd "$(dirname "$0")/.."

port=${PORT:-8000}
zip=""
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      if [ $# -lt 2 ]; then
        echo "web: --port needs a number, e.g. scripts/web.sh --port 8080" >&2
        exit 2
      fi
      port=$2
      shift 2
      ;;
    --port=*) port=${1#--port=}; shift ;;
    --zip) zip=build-web/battle-web.zip; shift ;;
    -h | --help)
      sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "web: unknown argument '$1' (scripts/web.sh [--port P])" >&2
      exit 2
      ;;
  esac
done
if [ -n "$zip" ]; then
  scripts/install-deps.sh web
  scripts/web-build.sh
  # Every file of the page at the zip's root, in a fixed order and with a
  # fixed date, so that the same build gives the same zip; written whole
  # beside it, then moved into place.
  python3 - build-web/page "$zip" <<'EOF'
import os, sys, zipfile
folder, target = sys.argv[1], sys.argv[2]
partial = target + ".partial"
with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for name in sorted(os.listdir(folder)):
        info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        with open(os.path.join(folder, name), "rb") as source:
            archive.writestr(info, source.read())
os.replace(partial, target)
EOF
  echo "web: the page for game sites is $(pwd)/$zip (index.html at its root)"
  exit 0
fi
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web: the port must be a whole number from 1 to 65535, not '$port'" >&2
  exit 2
fi
scripts/web-serve.sh --check-port "$port"

scripts/install-deps.sh web
scripts/web-build.sh
echo "web: open http://localhost:$port/ (Ctrl+C stops the server)"
if [ -n "${SSH_CONNECTION:-}" ]; then
  echo "web: from the machine you ssh from, first: ssh -N -L $port:localhost:$port ${USER:-$(id -un)}@$(hostname -f 2>/dev/null || hostname)"
fi
exec scripts/web-serve.sh build-web/page "$port"
