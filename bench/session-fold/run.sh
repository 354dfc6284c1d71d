#!/usr/bin/env bash
# The render half of the session bench: the session page in Chromium (the fold alone is run.ts).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node_modules/.bin/tsx bench/session-fold/render.ts
