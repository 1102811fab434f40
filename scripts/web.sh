#!/usr/bin/env bash
# Builds the browser version (WebAssembly, WebGL 2, Web Audio) into build/web/game/site, a static
# folder any web server can host, then serves it. Installs what is missing first: emscripten and
# Chromium from Debian, and the libraries the game links, compiled once from Debian's source
# packages into build/web/deps.
#
# Usage: scripts/web.sh [--build-only] [--address ADDRESS] [--port PORT]
#   --address 0.0.0.0 lets a phone on the same network open http://THIS-MACHINE:PORT/
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
address=127.0.0.1
port=8080
serve=1
while [ $# -gt 0 ]; do
    case "$1" in
        --build-only) serve=0 ;;
        --address) address="$2"; shift ;;
        --port) port="$2"; shift ;;
        *) echo "web: unknown argument '$1' (see the top of $0)" >&2; exit 2 ;;
    esac
    shift
done

jobs="${NIGHTWARD_JOBS:-$(nproc)}"
web="$here/build/web"
deps="$web/deps"
prefix="$deps/prefix"
# Debian's emscripten tools look for their JavaScript modules (acorn) among Debian's.
export NODE_PATH=/usr/share/nodejs
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
started=$SECONDS

"$here/scripts/install-packages.sh" "$here/scripts/debian-packages.txt" "$here/scripts/web-packages.txt"
command -v npm >/dev/null || $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
# The browser tests drive Debian's Chromium through playwright-core (tests/browser).
if [ ! -f "$web/node/node_modules/playwright-core/package.json" ]; then
    mkdir -p "$web/node"
    npm install --prefix "$web/node" --no-audit --no-fund --silent playwright-core@1.66.1
fi

# The libraries' sources come from Debian's source packages, which need a deb-src entry.
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "web: adding Debian's source packages to apt's sources"
    $sudo tee /etc/apt/sources.list.d/nightward-deb-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    $sudo apt-get update -qq
fi

# Unpacks Debian source package $1 into $deps/src/$1 (once) and prints that folder.
source_of() {
    local package="$1"
    if [ ! -d "$deps/src/$package" ]; then
        mkdir -p "$deps/downloads/$package" "$deps/src"
        (cd "$deps/downloads/$package" && apt-get source --download-only -qq "$package" >/dev/null 2>&1)
        local tarball
        tarball="$(ls "$deps/downloads/$package"/*.orig.tar.* | grep -v -- '-ft2\|\.asc$' | head -1)"
        rm -rf "$deps/src/$package.partial"
        mkdir -p "$deps/src/$package.partial"
        tar xf "$tarball" -C "$deps/src/$package.partial" --strip-components=1
        mv "$deps/src/$package.partial" "$deps/src/$package"
    fi
    echo "$deps/src/$package"
}

# Configures, builds and installs one CMake project into $prefix, unless it was done before.
#   build_library NAME SOURCE-DIR [cmake arguments...]
build_library() {
    local name="$1" source="$2"
    shift 2
    [ -f "$deps/stamps/$name" ] && return 0
    echo "web: building $name"
    local tree="$deps/build/$name"
    rm -rf "$tree"
    mkdir -p "$deps/build"
    emcmake cmake -S "$source" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$tree.log" 2>&1 || { tail -30 "$tree.log"; exit 1; }
    cmake --build "$tree" --parallel "$jobs" >>"$tree.log" 2>&1 || { tail -30 "$tree.log"; exit 1; }
    cmake --install "$tree" >>"$tree.log" 2>&1 || { tail -30 "$tree.log"; exit 1; }
    mkdir -p "$deps/stamps"
    touch "$deps/stamps/$name"
}

build_library sdl2 "$here/scripts/web/sdl2" -DSDL_SOURCE="$(source_of libsdl2)"
build_library freetype "$(source_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_library sdl2-ttf "$here/scripts/web/sdl2-ttf" -DSDL_TTF_SOURCE="$(source_of libsdl2-ttf)" -DDEPENDENCY_PREFIX="$prefix"
build_library vorbis "$here/scripts/web/vorbis" -DOGG_SOURCE="$(source_of libogg)" -DVORBIS_SOURCE="$(source_of libvorbis)"
build_library recast "$(source_of recastnavigation)" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
    -DRECASTNAVIGATION_EXAMPLES=OFF
# Of Bullet only collision, dynamics and its maths: the game uses nothing else.
build_library bullet "$here/scripts/web/bullet" -DBULLET_SOURCE="$(source_of bullet)/src"
# Debian's libstb holds the implementations in a shared library; here they are compiled in.
build_library stb "$here/scripts/web/stb" -DSTB_INCLUDE_DIR=/usr/include/stb
if [ ! -d "$prefix/include/nlohmann" ]; then
    cp -r /usr/include/nlohmann "$prefix/include/"
fi
echo "web: libraries ready ($((SECONDS - started)) s)"

# The clips, pictures, meshes, the baked navigation mesh and the icon are made by the native tools.
NIGHTWARD_JOBS="$jobs" "$here/scripts/default-assets.sh" packaging/icons.stamp >"$web/assets.log" 2>&1 ||
    { tail -30 "$web/assets.log"; exit 1; }
echo "web: assets ready ($((SECONDS - started)) s)"

cmake --preset web >"$web/configure.log" 2>&1 || { tail -30 "$web/configure.log"; exit 1; }
cmake --build --preset web --parallel "$jobs" >"$web/build.log" 2>&1 || { tail -40 "$web/build.log"; exit 1; }
echo "web: site ready in $web/game/site ($((SECONDS - started)) s)"

if [ "$serve" -eq 1 ]; then
    echo "web: serving http://$address:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind "$address" --directory "$web/game/site"
fi
