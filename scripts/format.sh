#!/usr/bin/env bash
# Formats C++ sources with the repository's .clang-format.
#   scripts/format.sh                 the lines of .cpp and .h files changed since main (committed or not)
#   scripts/format.sh --base REF      ... changed since REF instead
#   scripts/format.sh FILE...         those files, whole
#   scripts/format.sh --check [...]   changes nothing; shows what would change, exit 1 if anything would
# By default only the lines a change touches are formatted, so a branch never reformats code it did
# not write.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

check=0
base=main
files=()
while [ $# -gt 0 ]; do
    case "$1" in
        --check) check=1 ;;
        --base) base="${2:?--base needs a git revision}"; shift ;;
        -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) files+=("$1") ;;
    esac
    shift
done

formatter="" lines=""
for version in "" -14; do
    if command -v "clang-format$version" >/dev/null && command -v "git-clang-format$version" >/dev/null; then
        formatter="clang-format$version" lines="git-clang-format$version"
        break
    fi
done
if [ -z "$formatter" ]; then
    echo "format: clang-format is not installed (Debian: apt-get install clang-format)" >&2
    exit 2
fi

if [ "${#files[@]}" -gt 0 ]; then
    if [ "$check" -eq 0 ]; then
        exec "$formatter" --style=file -i "${files[@]}"
    fi
    unformatted=0
    for file in "${files[@]}"; do
        "$formatter" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - || unformatted=1
    done
    exit "$unformatted"
fi

since="$(git merge-base "$base" HEAD)"
if [ "$check" -eq 0 ]; then
    "$lines" --binary "$(command -v "$formatter")" --style file --extensions cpp,h --force "$since" >/dev/null
    exit 0
fi
changes="$("$lines" --binary "$(command -v "$formatter")" --style file --extensions cpp,h --diff "$since" || true)"
case "$changes" in
    ""|"no modified files to format"|"clang-format did not modify any files") exit 0 ;;
    *) printf '%s\n' "$changes"; exit 1 ;;
esac
