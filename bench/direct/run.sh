#!/usr/bin/env bash
# The conversation list bench: 1,000 conversations against a naive list, in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node_modules/.bin/tsx bench/direct/run.ts
