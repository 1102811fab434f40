#!/usr/bin/env bash
# Fails when a translation unit of game/ sees a header of a library the engine wraps (SDL, OpenGL,
# OpenAL, Bullet, Recast/Detour), included directly or through an engine header. It reads the
# compiler's own list of the headers each game object was built from (ninja's deps log of this
# build tree), so it compiles nothing; and it catches the GL and AL headers too, which sit on the
# default include path where keeping include folders from the game cannot hide them.
#   game-library-headers.sh NINJA BUILD_DIR GAME_SOURCE_DIR "GAME_SOURCE;GAME_SOURCE;..."
set -euo pipefail
ninja=$1
build=$2
game_dir=$3
IFS=';' read -r -a sources <<<"$4"

# Each source with the two names its deps record may give it: absolute, or relative to the build
# tree (as CMake passes sources to the compiler when the build tree is inside the source tree).
names=$(mktemp)
trap 'rm -f "$names"' EXIT
for source in "${sources[@]}"; do
    case "$source" in *.cpp | *.cc | *.c) ;; *) continue ;; esac
    [[ "$source" = /* ]] || source="$game_dir/$source"
    source=$(realpath -m "$source")
    printf '%s\t%s\n' "$source" "$(realpath -m --relative-to="$build" "$source")" >>"$names"
done

root=$(realpath -m "$game_dir/..")
"$ninja" -C "$build" -t deps | awk -v names="$names" -v root="$root/" '
    # The library whose headers live in a folder of this name, wherever the include path puts it.
    function library(path) {
        return match(path, /\/(SDL2|GL|GLES[^\/]*|EGL|AL|bullet|recastnavigation)\//) ? substr(path, RSTART + 1, RLENGTH - 2) : ""
    }
    # A source as the project names it (game/...).
    function shown(path) { return index(path, root) == 1 ? substr(path, length(root) + 1) : path }
    BEGIN {
        while ((getline entry < names) > 0) {
            split(entry, both, "\t")
            source[both[1]] = both[1]
            source[both[2]] = both[1]
            ++expected
        }
        if (expected == 0) { print "no game sources were given to check"; exit 1 }
    }
    # A record: "object: #deps N, ..." and then one indented line per file: the source (after
    # the ignore list of the sanitizers, which clang names first), then each header in the order
    # the compiler first opened it.
    !/^ / { first = 1; current = ""; next }
    {
        path = $0
        sub(/^ +/, "", path)
        if (first) {
            if (path ~ /_ignorelist\.txt$/) next
            first = 0
            if (path in source) { current = source[path]; seen[current] = 1 }
        } else if (current != "" && (folder = library(path)) != "") {
            key = current SUBSEP folder
            if (!(key in count)) { header[key] = path; order[++faults] = key }
            ++count[key]
        }
    }
    END {
        if (expected == 0) exit 1
        for (i = 1; i <= faults; ++i) {
            split(order[i], parts, SUBSEP)
            more = count[order[i]] - 1
            print shown(parts[1]) " sees " header[order[i]] (more ? " (and " more " more of " parts[2] "/)" : "")
        }
        for (name in source) {
            if (source[name] == name && !(name in seen)) {
                print shown(name) ": no record of its headers in the build tree (is it built?)"
                ++faults
            }
        }
        if (faults) {
            print faults (faults == 1 ? " fault" : " faults") ": game code may reach the libraries only through engine headers that name none of their types (g++ -H shows which header brings one in)"
            exit 1
        }
        print "checked the headers of " expected " game sources: none is a library header"
    }'
