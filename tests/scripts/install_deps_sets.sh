#!/usr/bin/env bash
# The two package sets of scripts/install-deps: make run gets only what building and
# running needs, make test everything the tests and the README's tools use.
set -euo pipefail
root=$1
run=$("$root/scripts/install-deps" --list run)
test=$("$root/scripts/install-deps" --list test)
status=0
has() { grep -qx "$2" <<<"$1"; }
for p in g++ cmake ninja-build libgmp-dev libzip-dev libexpat1-dev libxlsxwriter-dev qt6-base-dev qt6-translations-l10n; do
    has "$run" "$p" || { echo "run set lacks $p"; status=1; }
done
for p in libgtest-dev libbenchmark-dev clang libclang-rt-14-dev poppler-utils clang-format \
    texlive-latex-base texlive-lang-cyrillic; do
    has "$run" "$p" && { echo "run set needlessly holds $p"; status=1; }
    has "$test" "$p" || { echo "test set lacks $p"; status=1; }
done
while read -r p; do
    has "$test" "$p" || { echo "test set lacks $p of the run set"; status=1; }
done <<<"$run"
# make package: the run set and what builds the .deb; the tests build one too.
package=$("$root/scripts/install-deps" --list package)
while read -r p; do
    has "$package" "$p" || { echo "package set lacks $p of the run set"; status=1; }
done <<<"$run"
for p in dpkg-dev file; do
    has "$run" "$p" && { echo "run set needlessly holds $p"; status=1; }
    has "$package" "$p" || { echo "package set lacks $p"; status=1; }
done
while read -r p; do
    has "$test" "$p" || { echo "test set lacks $p of the package set"; status=1; }
done <<<"$package"
for p in desktop-file-utils appstream groff-base; do
    has "$test" "$p" || { echo "test set lacks $p"; status=1; }
done
# The README's formatting step names clang-format: the test set installs it.
if grep -q clang-format "$root/README.md"; then
    has "$test" clang-format || { echo "README names clang-format, install-deps lacks it"; status=1; }
fi
"$root/scripts/install-deps" --list bogus 2>/dev/null && { echo "a bad set name was accepted"; status=1; }
[ $status -eq 0 ] && echo "install-deps sets: ok"
exit $status
