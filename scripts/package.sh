#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release and a Debian package of it: build/release/veltrane_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
# cpack gives the package's own members (debian-binary, the control and data archives) the modes
# of the files it writes for them, which follow the umask: packed under 022, as Debian's tools do.
(cd build/release && umask 022 && cpack -G DEB)
ls build/release/veltrane_*.deb
