#!/usr/bin/env bash
# Makes the clips, pictures, meshes and navigation mesh in the default build (build/default),
# which the builds that do not run the generators themselves take: the sanitizer build and the
# browser version. Extra build targets may follow. Usage: scripts/default-assets.sh [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" default
cd "$here"
cmake --build --preset default --parallel "${NIGHTWARD_JOBS:-$(nproc)}" --target nightward_assets "$@"
