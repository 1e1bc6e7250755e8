#!/usr/bin/env bash
# No circle of includes between units of the product: a .h and its .cpp are one unit,
# and a unit may include another only if that one does not, however indirectly,
# include it back. tsort finds every loop of the include graph and names its units.
#   tests/scripts/include_circles.sh ROOT
set -euo pipefail
root=$1
cd "$root"
edges=$(
    for file in $(find arith engine command ui cli -name '*.h' -o -name '*.cpp' | sort); do
        unit=${file%.*}
        # A unit stands by itself too, so that one with no includes is still a node.
        echo "$unit $unit"
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
            while read -r included; do
                target=${included%.*}
                [ "$target" = "$unit" ] || echo "$unit $target"
            done
    done
)
if ! loops=$(tsort <<<"$edges" 2>&1 >/dev/null) || [ -n "$loops" ]; then
    echo "include circles between units:"
    echo "$loops"
    exit 1
fi
echo "no include circle"
