#!/usr/bin/env bash
# `cmake --build BUILD --target package` makes the Debian package: its files,
# modes and control fields are the ones a sysop expects, lintian finds no
# error in it (and every warning it gives is explained in the README), and,
# unpacked into a scratch root, the door, its wrappers, the tools and the
# example ballot from that root alone carry whole calls (the end-to-end tests
# pointed at it). Nothing is installed on this machine.
set -euo pipefail
build_dir="$1"
source_dir="$2"
e2e_tests="$3"
version="$4"
fail() {
  echo "$*" >&2
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! cmake --build "$build_dir" --target package >"$scratch/build.log" 2>&1; then
  cat "$scratch/build.log" >&2
  fail "the package target failed"
fi
deb="$build_dir/tarvo_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb: $(ls "$build_dir"/*.deb 2>&1)"

# Every file with its mode and owner, and nothing else.
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | sed 's|/$||' | sort >"$scratch/files"
{
  for dir in /usr /usr/bin /usr/lib /usr/lib/tmpfiles.d /usr/share /usr/share/doc \
    /usr/share/doc/tarvo /usr/share/doc/tarvo/examples /usr/share/doc/tarvo/examples/ballot \
    /usr/share/man /usr/share/man/man1; do
    echo "drwxr-xr-x root/root .$dir"
  done
  for program in tarvo tarvo-dropfile tarvo-console tarvo-ballot; do
    echo "-rwxr-xr-x root/root ./usr/bin/$program"
    echo "-rw-r--r-- root/root ./usr/share/man/man1/$program.1.gz"
  done
  for wrapper in run run-socket run-tcp; do
    echo "-rwxr-xr-x root/root ./usr/share/doc/tarvo/examples/$wrapper"
  done
  for file in lib/tmpfiles.d/tarvo.conf share/doc/tarvo/changelog.gz share/doc/tarvo/copyright \
    share/doc/tarvo/examples/tarvo.cfg; do
    echo "-rw-r--r-- root/root ./usr/$file"
  done
  for file in "$source_dir"/examples/ballot/*; do
    echo "-rw-r--r-- root/root ./usr/share/doc/tarvo/examples/ballot/${file##*/}"
  done
} | sort >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/files" >&2 || fail "the package's files are not the expected ones"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
for other in Pre-Depends Recommends Suggests Conflicts Breaks; do
  [ -z "$(field "$other")" ] || fail "$other: $(field "$other")"
done
# Depends: each library the programs are linked with, at the version
# dpkg-shlibdeps found, and nothing else.
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *([^ ]+) \(>= [^)]+\) *$/\1/' | sort | tr '\n' ' ')
[[ "$names" =~ ^libc6\ libgcc-s1\ libicu[0-9]+\ libstdc\+\+6\ libvterm0\ $ ]] ||
  fail "Depends: $depends"

dpkg-deb -x "$deb" "$scratch/root"
root="$scratch/root"
zcat "$root/usr/share/doc/tarvo/changelog.gz" >"$scratch/changelog"
changelog=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$changelog" = "$version" ] || fail "the changelog's last entry is $changelog, the package $version"
grep -Eq '^d /run/tarvo 0700 [a-z_][a-z0-9_-]* ' "$root/usr/lib/tmpfiles.d/tarvo.conf" ||
  fail "the tmpfiles.d entry makes no /run/tarvo: $(cat "$root/usr/lib/tmpfiles.d/tarvo.conf")"
for wrapper in run run-socket run-tcp; do
  grep -q ' /usr/bin/tarvo ' "$root/usr/share/doc/tarvo/examples/$wrapper" ||
    fail "the $wrapper wrapper does not start /usr/bin/tarvo"
done

lintian --fail-on error --no-tag-display-limit "$deb" >"$scratch/lintian" 2>&1 || {
  cat "$scratch/lintian" >&2
  fail "lintian found errors"
}
installing=$(sed -n '/^## Installing/,/^## /p' "$source_dir/README.md")
sed -nE 's/^W: tarvo: ([^ ]+).*/\1/p' "$scratch/lintian" | sort -u | while read -r tag; do
  grep -q -- "$tag" <<<"$installing" || fail "lintian warns $tag, which the README's Installing does not explain"
done

tests=(InstalledPackage.* Hosts/HostRecipe.* Variables/CookedTerminalHost.* PipesHost.*
  BallotCheck.TheExampleBallotIsUsable BallotResults.* DropfileInspector.*
  SocketConsole.ListShowsTheRunningNodes SocketConsole.AttachedHalfWay*)
for pattern in "${tests[@]}"; do
  "$e2e_tests" --gtest_list_tests --gtest_filter="$pattern" | grep -q '^  ' ||
    fail "no end-to-end test is $pattern"
done
TARVO_INSTALLED_ROOT="$root" "$e2e_tests" --gtest_brief=1 --gtest_filter="$(
  IFS=:
  echo "${tests[*]}"
)"
