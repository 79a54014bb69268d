#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, and nothing when all are present.
# With --windows, also the mingw-w64 cross compiler and wine (scripts/test.sh --windows).
set -euo pipefail

packages=(
    g++ cmake ninja-build
    libgtest-dev libbenchmark-dev libcli11-dev
    qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev fonts-dejavu-core libfontconfig-dev
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    xvfb xauth x11-utils
    desktop-file-utils appstream appstream-compose librsvg2-bin help2man groff-base
    bash-completion dpkg-dev lintian devscripts
    clang clang-format libclang-rt-14-dev
)
if [ "${1-}" = --windows ]; then
    packages+=(g++-mingw-w64-x86-64-posix wine64)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
