#!/usr/bin/env bash
# tools/install-deps brings what building the programs needs and nothing of
# the test toolchain; --test adds that toolchain, and tools/test asks for it.
set -euo pipefail
deps="$1/tools/install-deps"
fail() {
  echo "$*" >&2
  exit 1
}
build=$("$deps" --list)
all=$("$deps" --test --list)
for p in cmake make g++ pkg-config libvterm-dev libicu-dev; do
  grep -qx "$p" <<<"$build" || fail "tools/install-deps leaves out $p"
  grep -qx "$p" <<<"$all" || fail "tools/install-deps --test leaves out $p"
done
for p in clang libgtest-dev libgmock-dev libbenchmark-dev libpng-dev chromium faketime strace socat \
  dpkg-dev file lintian; do
  if grep -qx "$p" <<<"$build"; then fail "tools/install-deps installs $p, which only the tests need"; fi
  grep -qx "$p" <<<"$all" || fail "tools/install-deps --test leaves out $p"
done
grep -qx 'tools/install-deps --test' "$1/tools/test" || fail "tools/test does not ask for the test toolchain"
