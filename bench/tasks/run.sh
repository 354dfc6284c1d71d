#!/usr/bin/env bash
# The Tasks page bench: board and list with 5,000 tasks against a naive page, in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node_modules/.bin/tsx bench/tasks/run.ts
