#!/usr/bin/env bash
# What a desktop reads about the program: the menu entry, the software-centre metadata
# and the icons, checked with the desktop's own validators and for the values the
# program relies on.
# Usage: check_desktop_files.sh SOURCE_DIR METAINFO VERSION APP_ID "ICON_SIZES"
set -euo pipefail
src=$1 metainfo=$2 version=$3 id=$4 sizes=$5
fail() { echo "check_desktop_files: $*" >&2; exit 1; }

entry=$src/packaging/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Name)" = Korvalen ] || fail "Name is '$(key Name)'"
[ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)', not $id"
[ "$(key Categories)" = "Education;Math;Qt;" ] || fail "Categories is '$(key Categories)'"
[ "$(key MimeType)" = "text/tab-separated-values;text/csv;" ] || fail "MimeType is '$(key MimeType)'"
[ "$(key Exec)" = "korvalen %f" ] || fail "Exec is '$(key Exec)'"
for k in GenericName 'GenericName\[ru\]' Comment 'Comment\[ru\]'; do
    [ -n "$(key "$k")" ] || fail "no $k"
done
[[ $(key 'Comment\[ru\]') == *матриц* ]] || fail "Comment[ru] is not Russian"

out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -q "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"
! grep -q '<screenshot' "$metainfo" || fail "the metadata has a screenshot entry"

for size in $sizes; do
    png=$src/packaging/icons/korvalen-$size.png
    kind=$(file -b "$png")
    [[ $kind == "PNG image data, $size x $size,"* ]] || fail "$png is $kind"
    bytes=$(stat -c %s "$png")
    [ "$bytes" -le 16384 ] || fail "$png has $bytes bytes; keep the icons small"
done
svg=$src/packaging/icons/korvalen.svg
[[ $(file -b "$svg") == "SVG Scalable Vector Graphics image"* ]] || fail "$svg is not SVG"
echo "check_desktop_files: the entry, the metadata and $(wc -w <<<"$sizes") icons are valid"
