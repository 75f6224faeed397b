#!/usr/bin/env bash
# A plain static server for the web page, on 127.0.0.1 only:
#   scripts/web-serve.sh DIR PORT     serves DIR until stopped
#   scripts/web-serve.sh --pick-port  prints a port that is free now
#   scripts/web-serve.sh --wait PORT  returns once the server answers (10 s at most)
set -euo pipefail
case "${1:-}" in
  --pick-port)
    exec python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
    ;;
  --wait)
    for _ in $(seq 100); do
      if (exec 3<>"/dev/tcp/127.0.0.1/$2") 2>/dev/null; then exit 0; fi
      sleep 0.1
    done
    echo "web-serve: nothing answers on 127.0.0.1:$2" >&2
    exit 1
    ;;
esac
if [ $# -ne 2 ]; then
  echo "usage: $0 DIR PORT | --pick-port | --wait PORT" >&2
  exit 2
fi
exec python3 -m http.server --bind 127.0.0.1 --directory "$1" "$2"
