#!/usr/bin/env bash
# The ballot tools/demo lays out passes tarvo-ballot check, and leaves the
# demo's caller a vote to cast.
set -euo pipefail
source_dir="$1"
ballot_tool="$2"
fail() {
  echo "$*" >&2
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$source_dir/tools/demo-node/setup" "$scratch"
"$ballot_tool" check "$scratch" || fail "the demo's ballot fails the check"
[ "$(head -n 1 "$scratch/tarvo.cfg" | tr -d '\r')" = "$scratch/DOOR.SYS" ] ||
  fail "tarvo.cfg does not name the demo's DOOR.SYS"
caller=$(sed -n 10p "$scratch/DOOR.SYS" | tr -d '\r')
if tr -d '\r' <"$scratch/voters.dat" | grep -qixF "$caller"; then
  fail "the demo's caller, $caller, has voted already"
fi
