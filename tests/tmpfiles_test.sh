#!/usr/bin/env bash
# cmake --install puts a tmpfiles.d entry under the prefix's lib/tmpfiles.d,
# and systemd-tmpfiles makes the console folder from it (tried on a copy that
# names a scratch folder and this user, where systemd-tmpfiles is found).
set -euo pipefail
build_dir="$1"
fail() {
  echo "$*" >&2
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
entry="$scratch/prefix/lib/tmpfiles.d/tarvo.conf"
[ -f "$entry" ] || fail "no $entry"
grep -Eq '^d /run/tarvo 0700 [a-z_][a-z0-9_-]* ' "$entry" || fail "$entry makes no /run/tarvo: $(cat "$entry")"
command -v systemd-tmpfiles >/dev/null || exit 0
sed -E "s|^d /run/tarvo 0700 [^ ]+ |d $scratch/run/tarvo 0700 $(id -un) |" "$entry" >"$scratch/tarvo.conf"
systemd-tmpfiles --create "$scratch/tarvo.conf"
[ "$(stat -c '%a %U' "$scratch/run/tarvo")" = "700 $(id -un)" ] ||
  fail "systemd-tmpfiles made $(stat -c '%a %U' "$scratch/run/tarvo" 2>&1)"
