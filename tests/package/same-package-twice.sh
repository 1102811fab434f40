#!/usr/bin/env bash
# Makes the package of one build tree a second time, later and into another folder, and
# compares it with the first byte for byte: the dates, the order and the owners of the files
# in the archive are the release's, not the moment's or the builder's.
# Usage: same-package-twice.sh BUILD_DIR FIRST_PACKAGE_DIR SECOND_PACKAGE_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
first="$2/nightward.deb"
second_dir="$3"
sleep 1.1   # a second later, so a time stamp of the moment would differ
bash "$here/make-package.sh" "$build" "$second_dir"
second="$second_dir/nightward.deb"
if ! cmp "$first" "$second"; then
    echo "the two packages differ; their listings:"
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") | head -20 || true
    diff <(dpkg-deb -I "$first") <(dpkg-deb -I "$second") | head -20 || true
    exit 1
fi
echo "the package came out the same twice: $(sha256sum < "$first" | cut -c1-16)"
