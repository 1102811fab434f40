#!/usr/bin/env bash
# Runs lintian on the package, as Debian's archive would, and fails on any error or warning.
# Without lintian on the machine the test is skipped (exit 77), not passed.
# Usage: lintian.sh PACKAGE_DIR (as make-package.sh left it)
set -euo pipefail
deb="$1/nightward.deb"
command -v lintian >/dev/null || { echo "lintian is not installed (apt-get install lintian): skipped"; exit 77; }
report=$(lintian --info --pedantic "$deb" 2>&1 | grep -v "running with root privileges" || true)
echo "$report"
if grep -qE "^[EW]: " <<< "$report"; then
    echo "lintian: the package has errors or warnings"
    exit 1
fi
echo "lintian: no error and no warning"
