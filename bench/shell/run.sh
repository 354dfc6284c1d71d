#!/usr/bin/env bash
# Benchmarks of the desktop program, printed as figures (never pass/fail):
#   - idle CPU of the running program, window open, 15 s after start, over
#     10 s: with the work-source adjustment and, in the same run, a build
#     without it;
#   - start-up: process start to the page's first script (when scripts start,
#     and when the first one is done), and to the window mapped, median of 5
#     warm runs, against the same program showing a one-line test page;
#   - start-up against Debian's Chromium in app mode on the same page, signed out
#     (to the first API request) and signed in (to GET /v1/me): bench/shell/startup.ts;
#   - memory: RSS and PSS of the program and its engine processes once the
#     page has settled, with the program's default GSK renderer (cairo) and with GL.
#
#   bench/shell/run.sh              (builds what is missing, starts its own display)
#
# The development server is started on 127.0.0.1:8787 when that port is
# free, so the page settles as it would for a user; otherwise it runs
# against whatever listens there (or nothing).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/shell"
baseline="$root/build/shell-bench-no-adjust"

if [ -z "${DOVREL_BENCH_INNER:-}" ]; then
  echo "Building the program and the baseline without the work-source adjustment ..."
  cmake -S "$root/shell" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j8 --target dovrel-work dovrel-work-probe dovrel-work-test-page >/dev/null
  dist=$(sed -n 's/^DOVREL_CLIENT_DIST:PATH=//p' "$build/CMakeCache.txt")
  cmake -S "$root/shell" -B "$baseline" -DCMAKE_BUILD_TYPE=Release -DDOVREL_NO_WORK_SOURCE_ADJUST=ON \
    -DDOVREL_CLIENT_DIST="$dist" -DDOVREL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$baseline" -j8 --target dovrel-work >/dev/null
  DOVREL_BENCH_INNER=1 exec "$root/scripts/with-display.sh" "$0" "$@"
fi

tick=$(getconf CLK_TCK)
work=$(mktemp -d)
started=()
cleanup() {
  local p
  for p in "${started[@]}"; do kill -TERM -- "-$p" 2>/dev/null || kill -TERM "$p" 2>/dev/null || true; done
  for p in "${started[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export GTK_A11Y=none NO_AT_BRIDGE=1

if ! (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null; then
  (cd "$root" && exec setsid node_modules/.bin/tsx devserver/src/cli.ts --port 8787 --seed demo) >"$work/server.log" 2>&1 &
  started+=($!)
  for _ in $(seq 1 200); do grep -q "listening on" "$work/server.log" && break; sleep 0.1; done
  echo "development server: started on 127.0.0.1:8787"
else
  echo "development server: port 8787 already in use, not started"
fi

# Every process whose ancestry reaches $1 (the program and its engine processes).
tree_pids() {
  local top=$1
  ps -e -o pid=,ppid= | awk -v top="$top" '
    { parent[$1] = $2; pids[NR] = $1 }
    END { for (i in pids) { p = pids[i]; q = p; while (q > 1) { if (q == top) { print p; break } q = parent[q] } } }'
}

# user+system ticks of one process
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# idle_cpu BINARY LABEL: percent of one core over 10 s, 15 s after start
idle_cpu() {
  local bin=$1 label=$2
  setsid "$bin" >"$work/idle.out" 2>"$work/idle.err" </dev/null &
  local pid=$!
  started+=($pid)
  sleep 15
  local p before_main after_main before_all=0 after_all=0
  declare -A b
  for p in $(tree_pids "$pid"); do b[$p]=$(ticks "$p"); before_all=$((before_all + b[$p])); done
  before_main=$(ticks "$pid")
  sleep 10
  after_main=$(ticks "$pid")
  for p in "${!b[@]}"; do after_all=$((after_all + $(ticks "$p"))); done
  kill -TERM -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v l="$label" -v m=$((after_main - before_main)) -v a=$((after_all - before_all)) -v t="$tick" \
    'BEGIN { printf "  %-34s program %6.2f %%   with engine processes %6.2f %%\n", l, 100 * m / t / 10, 100 * a / t / 10 }'
}

# one_start PROGRAM: prints "<parsed> <first script done> <mapped>" in ms after
# process start. "parsed" is the page's domInteractive, when its deferred and
# module scripts start to run; "first script done" is the load event of its
# first script element (-1 for a page without scripts).
one_start() {
  local fifo="$work/in" start first="" mapped="" pid
  rm -f "$fifo"; mkfifo "$fifo"
  start=$(date +%s%3N)
  setsid "$1" <"$fifo" >"$work/start.out" 2>/dev/null &
  pid=$!
  exec 4>"$fifo"
  for _ in $(seq 1 300); do grep -q '^LOADED' "$work/start.out" && break; sleep 0.05; done
  echo "1 for (let i = 0; i < 50 && !window.__probeLoad; i++) await new Promise(r => setTimeout(r, 20)); return [performance.timing.domInteractive, window.__probeFirstScript || 0].join(' ')" >&4
  for _ in $(seq 1 200); do grep -q '^RESULT 1 ' "$work/start.out" && break; sleep 0.05; done
  first=$(sed -n 's/^RESULT 1 "\(.*\)"$/\1/p' "$work/start.out")
  mapped=$(sed -n 's/^MAPPED //p' "$work/start.out")
  exec 4>&-
  kill -TERM -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$first" | awk -v s="$start" -v m="$mapped" '{ printf "%d %d %d\n", $1 - s, ($2 > 0) ? $2 - s : -1, m - s }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# memory LABEL: RSS and PSS (MiB) of the program and its engine processes, page settled
memory() {
  local label=$1
  setsid "$build/dovrel-work" >/dev/null 2>&1 </dev/null &
  local pid=$! p rss pss total_rss=0 total_pss=0 name
  started+=($pid)
  sleep 12
  for p in $(tree_pids "$pid"); do
    [ -r "/proc/$p/smaps_rollup" ] || continue
    rss=$(awk '/^Rss:/ { print $2 }' "/proc/$p/smaps_rollup")
    pss=$(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup")
    [ -n "$rss" ] || continue
    name=$(cat "/proc/$p/comm")
    case "$name" in bwrap|xdg-dbus-proxy) continue ;; esac
    awk -v n="$name" -v r="$rss" -v p="$pss" 'BEGIN { printf "    %-20s RSS %7.1f MiB   PSS %7.1f MiB\n", n, r / 1024, p / 1024 }'
    total_rss=$((total_rss + rss)); total_pss=$((total_pss + pss))
  done
  awk -v l="$label" -v r="$total_rss" -v p="$total_pss" 'BEGIN { printf "  %-22s total RSS %7.1f MiB   total PSS %7.1f MiB\n", l, r / 1024, p / 1024 }'
  kill -TERM -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# A first run in a fresh profile fills caches (fonts among them) for a while;
# measure warm, as a user's machine is.
setsid "$build/dovrel-work" >/dev/null 2>&1 </dev/null &
warm=$!
started+=($warm)
sleep 10
kill -TERM -- "-$warm" 2>/dev/null || true
wait "$warm" 2>/dev/null || true

echo
echo "Idle CPU, window open, 15 s after start, over 10 s, after one warm-up run (percent of one core):"
idle_cpu "$build/dovrel-work" "with the work-source adjustment"
idle_cpu "$baseline/dovrel-work" "without it (baseline build)"

echo
echo "Start-up, 1 warm-up run then 5 warm runs each (ms from process start):"
echo "  (baseline: the same program showing a one-line test page instead of the client)"
one_start "$build/dovrel-work-probe" >/dev/null
one_start "$build/dovrel-work-test-page" >/dev/null
: >"$work/starts"; : >"$work/base"
for i in 1 2 3 4 5; do
  r=$(one_start "$build/dovrel-work-probe"); echo "$r" >>"$work/starts"
  b=$(one_start "$build/dovrel-work-test-page"); echo "$b" >>"$work/base"
  set -- $r; c1=$1 c2=$2 c3=$3
  set -- $b
  echo "  run $i: client: scripts start $c1, first script done $c2, window mapped $c3;  test page: parsed $1, window mapped $3"
done
col() { cut -d' ' -f"$1" "$2" | median; }
echo "  median, client:    scripts start $(col 1 "$work/starts") ms, first script done $(col 2 "$work/starts") ms, window mapped $(col 3 "$work/starts") ms"
echo "  median, test page: parsed $(col 1 "$work/base") ms, window mapped $(col 3 "$work/base") ms"
awk -v c="$(col 2 "$work/starts")" -v b="$(col 1 "$work/base")" \
  'BEGIN { printf "  client first script done / test page parsed: %.2f\n", c / b }'

echo
echo "Memory once the page has settled (12 s after start):"
GSK_RENDERER=gl memory "GSK_RENDERER=gl"
memory "default (cairo)"

echo
echo "Start-up against Debian's Chromium in app mode on the same page (a relay on 127.0.0.1:8787 notes the requests):"
if (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null && [ -z "${started[*]:-}" ]; then
  echo "  skipped: port 8787 is taken by something this run did not start"
else
  # The relay needs the port, so the server this run started there moves aside for it.
  for p in "${started[@]}"; do kill -TERM -- "-$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  started=()
  (cd "$root" && node_modules/.bin/tsx bench/shell/startup.ts "$build/dovrel-work" "$build/dovrel-work-probe") || echo "  did not finish"
fi
