#!/usr/bin/env bash
# The layer check passes on this tree and fails on a scratch tree with one
# include that reaches up a layer.
set -euo pipefail
check="$1/tools/check-layers"
"$check" "$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/base" "$scratch/door"
printf '#include "door/session.h"\n' >"$scratch/base/text.h"
printf '#include "base/text.h"\n' >"$scratch/door/door_input.h"
if out=$("$check" "$scratch" 2>&1); then
  echo "an upward include passed the check" >&2
  exit 1
fi
[ "$out" = 'base/text.h:1: base/ includes door/, a layer above it' ] || { echo "unexpected: $out" >&2; exit 1; }
