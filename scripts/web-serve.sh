#!/usr/bin/env bash
# A plain static server for the web page, on 127.0.0.1 only:
#   scripts/web-serve.sh DIR PORT          serves DIR until stopped
#   scripts/web-serve.sh --pick-port       prints a port that is free now
#   scripts/web-serve.sh --check-port PORT returns 0 when PORT is free, else
#                                          says so in one line with a free one
#   scripts/web-serve.sh --wait PORT       returns once the server answers (10 s at most)
# A port taken when the server starts is said in the same one line, never
# with a traceback.
set -euo pipefail

# Binds PORT (0: any) on 127.0.0.1 and, with DIR, serves DIR there; a port
# that cannot be had is one line on stderr and status 1.
serve() {
  exec python3 - "$@" <<'EOF'
import errno, functools, http.server, socket, sys

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]

port = int(sys.argv[1])
try:
    if len(sys.argv) == 2:
        with socket.socket() as s:
            # As the server binds: a port left in TIME_WAIT is free.
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.bind(("127.0.0.1", port))
            if port == 0:
                print(s.getsockname()[1])
        sys.exit(0)
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as error:
    if error.errno == errno.EADDRINUSE:
        why = "is taken by another program"
    elif error.errno == errno.EACCES:
        why = "needs root (ports below 1024)"
    else:
        why = "cannot be had: " + error.strerror
    print(f"web: port {port} {why}; try scripts/web.sh --port {free_port()}", file=sys.stderr)
    sys.exit(1)
print(f"web-serve: serving {sys.argv[2]} on http://127.0.0.1:{port}/", file=sys.stderr, flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
EOF
}

case "${1:-}" in
  --pick-port)
    serve 0
    ;;
  --check-port)
    serve "$2"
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
  echo "usage: $0 DIR PORT | --pick-port | --check-port PORT | --wait PORT" >&2
  exit 2
fi
serve "$2" "$1"
