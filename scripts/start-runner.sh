#!/usr/bin/env bash
# Joins a simulated runner to the development server for an account and runs it, sharing a small git
# repository, so sessions can start at once. Usage: scripts/start-runner.sh [server address] [email]
set -euo pipefail
cd "$(dirname "$0")/.."

server=${1:-http://127.0.0.1:8787}
email=${2:-demo@dovrel.test}
home=${DOVREL_DEMO_DIR:-${TMPDIR:-/tmp}/dovrel-demo}
state=$home/state
repo=$home/storefront
runner=(node_modules/.bin/tsx devserver/src/runner/cli.ts --state "$state" --server "$server")

if [[ ! -d $repo/.git ]]; then
  mkdir -p "$repo/src"
  printf '# Storefront\n\nThe web shop for Northwind coffee and brewing gear.\n\nThe checkout page is slow on phones.\n' >"$repo/README.md"
  printf 'export interface Line {\n  sku: string;\n  quantity: number;\n  cents: number;\n}\n\nexport function total(lines: Line[]): number {\n  return lines.reduce((sum, line) => sum + line.quantity * line.cents, 0);\n}\n' >"$repo/src/cart.ts"
  printf 'import { total, type Line } from "./cart";\n\n// TODO: the checkout renders every line again on each keystroke.\nexport function checkout(lines: Line[]): string {\n  return `Total: ${total(lines) / 100}`;\n}\n' >"$repo/src/checkout.ts"
  git -C "$repo" init -q -b main
  git -C "$repo" add -A
  git -C "$repo" -c user.name="Dovrel Dore" -c user.email=demo@dovrel.invalid commit -q -m "The storefront as it stands"
fi

child=""
trap '[[ -n $child ]] && kill "$child" 2>/dev/null; exit 0' INT TERM

# A server that was just started knows no machine yet, so its caller asks for a fresh join.
[[ ${DOVREL_RUNNER_FRESH:-} == 1 ]] && rm -f "$state/machine.json"

# A machine joined before runs again as it was; a server that no longer knows it (its data was started
# afresh) refuses it with status 3, and then it joins afresh.
if [[ -f $state/machine.json ]]; then
  "${runner[@]}" machine share "$repo" >/dev/null
  "${runner[@]}" machine run &
  child=$!
  wait "$child" && exit 0
  code=$?
  child=""
  [[ $code -eq 3 ]] || exit "$code"
fi

token=$(SERVER="$server" EMAIL="$email" node -e '
fetch(process.env.SERVER + "/dev/join-token", {
  method: "POST",
  headers: { "Content-Type": "application/json" },
  body: JSON.stringify({ email: process.env.EMAIL }),
}).then(async (res) => {
  const body = await res.json();
  if (!res.ok) throw new Error(body.error ? body.error.message : res.status);
  process.stdout.write(body.token);
}).catch((err) => { process.stderr.write(`start-runner: no join token: ${err.message}\n`); process.exit(1); });
')

"${runner[@]}" machine join "$token" --name "${DOVREL_DEMO_MACHINE:-Demo laptop}"
"${runner[@]}" machine share "$repo" >/dev/null
exec "${runner[@]}" machine run
