#!/usr/bin/env bash
# Every tracked C++ file is formatted as .clang-format says (clang-format 14); fails naming the
# files that are not. Tables whose alignment carries meaning keep it between
# "// clang-format off" and "// clang-format on".
set -euo pipefail
root=${VARNESK_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
format=${CLANG_FORMAT:-clang-format-14}
command -v "$format" >/dev/null || { echo "format: $format is not installed" >&2; exit 1; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
    mapfile -d '' files < <(find src tests bench fuzz -name '*.cpp' -print0 -o -name '*.h' -print0 2>/dev/null)
fi
[ ${#files[@]} -gt 0 ] || { echo "format: no C++ files found under $root" >&2; exit 1; }

# One run over all files; its diagnostics name each unformatted file at every place it differs.
report=$(printf '%s\0' "${files[@]}" | xargs -0 "$format" --dry-run --Werror 2>&1 || true)
mapfile -t bad < <(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
    echo "format: ${#bad[@]} of ${#files[@]} C++ files are not formatted:" >&2
    printf '  %s\n' "${bad[@]}" >&2
    echo "format: fix each with '$format -i FILE' (or: git ls-files '*.cpp' '*.h' | xargs $format -i)" >&2
    exit 1
fi
# Any other complaint (an unreadable .clang-format, a file that cannot be read) fails too.
if [ -n "$report" ]; then
    printf '%s\n' "$report" >&2
    exit 1
fi
echo "format: all ${#files[@]} C++ files are formatted"
