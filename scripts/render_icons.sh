#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the PNG icons in resources/icons/ from resources/veltrane.svg (Debian's librsvg2-bin).
# The PNGs are kept in the tree; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p resources/icons
for size in 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "resources/icons/veltrane-$size.png" \
        resources/veltrane.svg
done
