#!/usr/bin/env bash
# Runs every test: types, client and server units, the desktop program's tests, and the end-to-end tests
# in Chromium. Every step runs even when an earlier one fails; the exit status is non-zero if any failed.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
step() {
  local name=$1
  shift
  echo
  echo "=== $name"
  local started=$SECONDS
  if "$@"; then
    echo "=== $name: ok ($((SECONDS - started)) s)"
  else
    echo "=== $name: FAILED ($((SECONDS - started)) s)"
    failed+=("$name")
  fi
}

step "types" node_modules/.bin/tsc -p tsconfig.json --noEmit
step "client and server units" node_modules/.bin/vitest run
if [[ -f build/shell/CTestTestfile.cmake ]]; then
  step "desktop program" ctest --test-dir build/shell --output-on-failure
fi
step "end-to-end in Chromium" env PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 node_modules/.bin/playwright test

echo
if ((${#failed[@]})); then
  echo "make test: failed: ${failed[*]}"
  exit 1
fi
echo "make test: everything passed"
