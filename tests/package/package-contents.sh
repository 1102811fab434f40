#!/usr/bin/env bash
# Checks what an unpacked package holds, as a packager reads it: the files a desktop and a
# software centre look for, well formed; icons of the sizes their folders promise; the
# dependencies; modes and owners; and no path of the machine that built it in any file.
# Usage: package-contents.sh PACKAGE_DIR SOURCE_DIR BUILD_DIR APPLICATION_ID [sanitized]
set -euo pipefail
work="$1"
source="$2"
build="$3"
id="$4"
sanitized="${5:-}"
root="$work/root"
deb="$work/nightward.deb"
problems=0
problem() { echo "package: $*"; problems=$((problems + 1)); }

for file in usr/games/nightward usr/share/games/nightward/assets/Localization/En/Texts.json \
            usr/share/games/nightward/generated-assets/Scenes/hospital.navmesh \
            "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
            "usr/share/icons/hicolor/scalable/apps/$id.svg" \
            usr/share/doc/nightward/copyright usr/share/doc/nightward/changelog.gz \
            usr/share/man/man6/nightward.6.gz; do
    [ -f "$root/$file" ] || problem "it lacks /$file"
done
for size in 16 32 48 64 128 256 512; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    if [ ! -f "$icon" ]; then problem "it lacks the ${size} pixel icon"; continue; fi
    file -b "$icon" | grep -q "PNG image data, $size x $size," || problem "the ${size} pixel icon is $(file -b "$icon")"
done
grep -q "<svg" "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" 2>/dev/null || problem "the scalable icon is no SVG"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for wanted in "libsdl2-2.0-0" "libopenal1" "fonts-dejavu-core" "libgl1 | libegl1"; do
    [[ "$depends" == *"$wanted"* ]] || problem "it does not depend on $wanted"
done

# Debian's modes and owners, whatever the umask of whoever made the package.
odd=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" || ($1 != "drwxr-xr-x" && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x")')
[ -z "$odd" ] || problem "entries with other modes or owners than Debian's:"$'\n'"$odd"

# The build machine's folders: neither the sources' nor the build tree's may be named anywhere.
# Only the program of a sanitizer build (never shipped) names them: AddressSanitizer records each
# instrumented source by its full name, and clang's UBSan names lambdas by where they stand.
exempt=()
[ -z "$sanitized" ] || exempt=(--exclude=nightward)
for folder in "$source" "$build"; do
    found=$(grep -rlF "${exempt[@]}" -- "$folder" "$root" || true)
    [ -z "$found" ] || problem "these files name the build machine's folder $folder:"$'\n'"$found"
done

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/$id.desktop" || problem "the desktop entry does not validate"
else
    echo "package: desktop-file-validate is not installed (desktop-file-utils): the desktop entry is not checked"
fi
if command -v appstreamcli >/dev/null; then
    # Offline: the screenshots' addresses are where they are published, not on this machine.
    appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" ||
        problem "the metainfo does not validate"
else
    echo "package: appstreamcli is not installed (appstream): the metainfo is not checked"
fi
[ "$problems" -eq 0 ] || exit 1
echo "package: contents as a packager wants them"
