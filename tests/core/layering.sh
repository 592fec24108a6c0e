#!/usr/bin/env bash
# The core's folders depend on one another in one direction: a file includes core headers only
# of its own folder and of the folders below it, always by their folder ("model/page.h"), and
# every file of the core sits in one of the folders.
set -euo pipefail
core=$1
order=(number physics catalogue model insulation form transformer simulation flyback design)
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done
status=0
for path in "$core"/*; do
    name=$(basename "$path")
    if [ -f "$path" ] && [ "$name" != CMakeLists.txt ]; then
        echo "$name: a core file outside the folders ${order[*]}"
        status=1
    elif [ -d "$path" ] && [ -z "${rank[$name]:-}" ]; then
        echo "$name/: a folder the layering does not know; add it to the order in $0"
        status=1
    fi
done
for folder in "${order[@]}"; do
    for file in "$core/$folder"/*; do
        while IFS= read -r included; do
            target=${included%%/*}
            if [ "$target" = "$included" ]; then
                [ -z "$(find "$core" -name "$included")" ] || {
                    echo "$folder/$(basename "$file"): includes \"$included\" without its folder"
                    status=1
                }
                continue
            fi
            [ -n "${rank[$target]:-}" ] || continue
            if [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
                echo "$folder/$(basename "$file"): includes \"$included\" from $target/, a folder above $folder/"
                status=1
            fi
        done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    done
done
exit $status
