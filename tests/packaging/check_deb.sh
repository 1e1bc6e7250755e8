#!/usr/bin/env bash
# Builds the Debian package of this build tree into a private temporary folder (so
# parallel runs never meet) and checks what it holds, without installing it: its
# fields, its file list, and its own korvalen-cli and korvalen run from an unpacked copy.
# Usage: check_deb.sh BUILD_DIR VERSION APP_ID EXAMPLE_FILE "ICON_SIZES"
set -euo pipefail
build=$1 version=$2 id=$3 example=$4 sizes=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check_deb: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "korvalen_${version}_${arch}.deb" ] || fail "unexpected name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvalen ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = math ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Computed from the binaries: the libraries they really link, with versions.
depends=$(field Depends)
names=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
for lib in libgmp10 libzip4 libexpat1 libxlsxwriter4 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libstdc++6 libc6 \
    qt6-qpa-plugins; do
    grep -Fxq "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
grep -Eq 'libgmp10 \(>= ' <<<"$depends" || fail "Depends has no computed versions: $depends"

# Exactly the files an installation should hold, nothing else (no headers, no static
# libraries, no test programs).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$tmp/files"
{
    echo ./usr/bin/korvalen
    echo ./usr/bin/korvalen-cli
    echo "./usr/share/applications/$id.desktop"
    echo "./usr/share/metainfo/$id.metainfo.xml"
    echo ./usr/share/man/man1/korvalen.1.gz
    echo ./usr/share/man/man1/korvalen-cli.1.gz
    echo "./usr/share/icons/hicolor/scalable/apps/$id.svg"
    for size in $sizes; do
        echo "./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    done
} | sort >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/files" >&2 || fail "the package's file list differs (- expected, + found)"
modes=$(dpkg-deb -c "$deb" | awk '$6 ~ /^\.\/usr\/bin\/./ { print $1 }' | sort -u)
[ "$modes" = "-rwxr-xr-x" ] || fail "the programs' modes are: $modes"

# The unpacked programs work: no display, no files from the build tree.
dpkg-deb -x "$deb" "$tmp/root"
bin=$tmp/root/usr/bin
[ "$("$bin/korvalen-cli" --version)" = "korvalen-cli $version" ] || fail "korvalen-cli --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$bin/korvalen" --version)" = \
    "korvalen $version" ] || fail "korvalen --version without a display"
"$bin/korvalen-cli" --decimal-separator , "$example" >"$tmp/report" || fail "korvalen-cli on $example"
"$build/cli/korvalen-cli" --decimal-separator , "$example" | cmp -s - "$tmp/report" ||
    fail "the packaged korvalen-cli writes another report than the built one"
kinds=$(file "$bin/korvalen" "$bin/korvalen-cli")
[[ $kinds != *"not stripped"* ]] || fail "the programs are not stripped: $kinds"

# What a desktop reads from it is valid.
desktop-file-validate "$tmp/root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/$id.metainfo.xml" >"$tmp/as.log" 2>&1 ||
    { cat "$tmp/as.log" >&2; fail "appstreamcli validate"; }
echo "check_deb: $(basename "$deb") holds $(wc -l <"$tmp/files") files; Depends: $depends"
