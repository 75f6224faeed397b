#!/usr/bin/env bash
# scripts/web.sh as a user meets it, once the page is built (scripts/web-test.sh
# runs this): a port that is taken is one line, with a free port that then
# serves; a bad --port is one line; a free port names the address and, over
# SSH, the tunnel line, and serves the page there. Prints "ok"/"not ok" lines
# and closes with "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 2

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

passed=0
failed=0
report() {
  if [ "$1" = ok ]; then
    passed=$((passed + 1))
    echo "ok - web.sh: $2"
  else
    failed=$((failed + 1))
    echo "not ok - web.sh: $2: $3"
  fi
}

# A port held by a listener of the test's own.
taken=$(scripts/web-serve.sh --pick-port)
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(); time.sleep(120)' "$taken" &
pids+=($!)
scripts/web-serve.sh --wait "$taken"

status=0
timeout 30 scripts/web.sh --port "$taken" >"$work/out" 2>"$work/err" || status=$?
lines=$(wc -l <"$work/err")
suggested=$(sed -n "s/^web: port $taken is taken by another program; try scripts\/web.sh --port \([0-9]*\)$/\1/p" "$work/err")
if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ -z "$suggested" ] || [ -s "$work/out" ]; then
  report fail "a taken port is one line with a free port" "status $status, stderr: $(tr '\n' '|' <"$work/err") stdout: $(head -c 200 "$work/out")"
elif [ "$suggested" = "$taken" ] || ! scripts/web-serve.sh --check-port "$suggested" 2>/dev/null; then
  report fail "a taken port is one line with a free port" "port $suggested is not free"
else
  report ok "a taken port is one line with a free port, before anything is built"
fi

# The server itself says the same when the port is taken as it starts.
status=0
timeout 10 scripts/web-serve.sh build-web/page "$taken" >"$work/out" 2>"$work/err" || status=$?
if [ "$status" -ne 1 ] || [ "$(wc -l <"$work/err")" -ne 1 ] || grep -q Traceback "$work/err"; then
  report fail "web-serve.sh on a taken port: one line" "status $status: $(tr '\n' '|' <"$work/err")"
else
  report ok "web-serve.sh on a taken port: one line, no traceback"
fi

problems=""
for bad in abc 0 70000 ""; do
  status=0
  timeout 10 scripts/web.sh --port "$bad" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 2 ] || [ "$(wc -l <"$work/err")" -ne 1 ]; then
    problems+="--port '$bad': status $status, $(tr '\n' '|' <"$work/err"); "
  fi
done
if [ -z "$problems" ]; then report ok "a bad --port is one line, status 2"; else report fail "a bad --port" "$problems"; fi

# A free port, as over SSH: the address, the tunnel line, then the page.
port=$(scripts/web-serve.sh --pick-port)
SSH_CONNECTION="192.0.2.1 50000 192.0.2.2 22" scripts/web.sh --port "$port" >"$work/out" 2>"$work/err" &
pids+=($!)
served=""
for _ in $(seq 600); do
  if curl -fsS "http://127.0.0.1:$port/" -o "$work/index.html" 2>/dev/null; then
    served=yes
    break
  fi
  sleep 0.1
done
open_line=$(grep -c "^web: open http://localhost:$port/ (Ctrl+C stops the server)$" "$work/out")
tunnel_line=$(grep -c "^web: from the machine you ssh from, first: ssh -N -L $port:localhost:$port [^ ]*@[^ ]*$" "$work/out")
if [ -z "$served" ] || ! grep -q '<canvas id="screen"' "$work/index.html"; then
  report fail "a free port serves the page" "$(tail -n 3 "$work/out" "$work/err" | tr '\n' '|')"
elif [ "$open_line" -ne 1 ] || [ "$tunnel_line" -ne 1 ]; then
  report fail "the address and the tunnel line" "$(tr '\n' '|' <"$work/out")"
else
  report ok "a free port serves the page and names its address and the SSH tunnel line"
fi

echo "web.sh: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
