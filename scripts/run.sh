#!/usr/bin/env bash
# Starts the development server with the demo data on 127.0.0.1:8787 and a simulated machine for the
# demo account, and opens the desktop window against it; without a display it keeps serving for a browser. Ctrl+C stops everything it started.
set -uo pipefail
cd "$(dirname "$0")/.."

port=8787
server_pid=""
runner_pid=""
window_pid=""

stop_all() {
  trap - INT TERM EXIT
  [[ -n $window_pid ]] && kill "$window_pid" 2>/dev/null
  [[ -n $runner_pid ]] && kill "$runner_pid" 2>/dev/null
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
  wait 2>/dev/null
}
trap 'echo; echo "run: stopping"; stop_all; exit 0' INT TERM
trap stop_all EXIT

if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "run: something is already listening on 127.0.0.1:$port; stop it and try again" >&2
  exit 1
fi

# The server keeps its data here across runs, and the demo machine its state and repository beside it.
# FRESH=1 (make run FRESH=1) starts both afresh from the demo seed.
data_home=${XDG_DATA_HOME:-$HOME/.local/share}/dovrel-dore
data_dir=$data_home/devserver
export DOVREL_DEMO_DIR=${DOVREL_DEMO_DIR:-$data_home/demo-machine}
fresh=()
runner_fresh=""
if [[ ${FRESH:-} == 1 ]]; then
  fresh=(--fresh)
  runner_fresh=1
elif [[ ! -f $data_dir/snapshot.json ]]; then
  # A server that starts from the seed knows no machine yet, so the demo machine joins afresh.
  runner_fresh=1
fi

# Webhooks need the address outside services reach the server at; here that is the server itself.
export DOVREL_PUBLIC_URL=${DOVREL_PUBLIC_URL:-http://127.0.0.1:$port}

log=$(mktemp)
node_modules/.bin/tsx devserver/src/cli.ts --port "$port" --seed demo --print-mail --data-dir "$data_dir" "${fresh[@]}" > >(tee "$log") &
server_pid=$!
for _ in $(seq 1 100); do
  grep -q 'listening on' "$log" 2>/dev/null && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run: the development server did not start" >&2
    exit 1
  fi
  sleep 0.1
done
rm -f "$log"

# A simulated machine with agents for the demo account, so a session can start at once.
DOVREL_RUNNER_FRESH=$runner_fresh scripts/start-runner.sh "http://127.0.0.1:$port" &
runner_pid=$!

program=build/shell/dovrel-work
if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1 && [[ -x $program ]]; then
  echo "run: opening the Dovrel Dore window (close it or press Ctrl+C to stop)"
  "$program" &
  window_pid=$!
  wait "$window_pid"
  window_pid=""
  echo "run: the window closed"
else
  if [[ -z ${DISPLAY:-} ]] || ! xdpyinfo >/dev/null 2>&1; then
    echo "run: no display found, so no window opens."
  else
    echo "run: the desktop program is not built, so no window opens."
  fi
  echo "run: open http://127.0.0.1:$port/ in a browser. Press Ctrl+C to stop."
  wait "$server_pid"
fi
