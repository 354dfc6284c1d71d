#!/usr/bin/env bash
# The Discuss thread bench: 10,000 messages against a naive feed, in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node_modules/.bin/tsx bench/discuss/run.ts
