#!/usr/bin/env bash
# Runs every benchmark under bench/; each prints its figures against a baseline measured in the same run.
set -uo pipefail
cd "$(dirname "$0")/.."
for runner in bench/*/run.sh; do
  [[ -x $runner ]] || continue
  echo "=== $runner"
  "$runner" || echo "=== $runner: did not finish"
done
for runner in bench/*/run.ts bench/*/*/run.ts; do
  [[ -f $runner ]] || continue
  echo "=== $runner"
  node_modules/.bin/tsx "$runner" || echo "=== $runner: did not finish"
done
