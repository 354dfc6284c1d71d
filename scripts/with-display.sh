#!/usr/bin/env bash
# Runs a command on a fresh virtual X display (Xvfb, -noreset) with a window
# manager (openbox) and a compositor (xcompmgr), then stops what it started.
#
#   scripts/with-display.sh [--bare] [--size WxHxD] [--] command [args...]
#
#   --bare   Xvfb only: no window manager, no compositor
#   --size   screen size and depth, default 1920x1080x24
#
# The command runs with DISPLAY set; its exit status is this script's.
set -euo pipefail

bare=0
size=1920x1080x24
while [ $# -gt 0 ]; do
  case "$1" in
    --bare) bare=1; shift ;;
    --size) size="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: $0 [--bare] [--size WxHxD] [--] command [args...]" >&2
  exit 2
fi
for tool in Xvfb xprop; do
  command -v "$tool" >/dev/null || { echo "with-display: $tool is not installed" >&2; exit 2; }
done
if [ "$bare" = 0 ]; then
  for tool in openbox xcompmgr; do
    command -v "$tool" >/dev/null || { echo "with-display: $tool is not installed" >&2; exit 2; }
  done
fi

work=$(mktemp -d)
pids=()
cleanup() {
  local i
  for ((i=${#pids[@]}-1; i>=0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$size" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "with-display: Xvfb did not start" >&2; exit 2; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "with-display: Xvfb did not report a display" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"

if [ "$bare" = 0 ]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
    || { cat "$work/openbox.log" >&2; echo "with-display: openbox did not start" >&2; exit 2; }
  xcompmgr >"$work/xcompmgr.log" 2>&1 &
  pids+=($!)
  # xcompmgr exits at once when it cannot composite; give it a moment to say so.
  sleep 0.2
  kill -0 "${pids[-1]}" 2>/dev/null \
    || { cat "$work/xcompmgr.log" >&2; echo "with-display: xcompmgr did not start" >&2; exit 2; }
fi

set +e
"$@"
status=$?
set -e
exit "$status"
