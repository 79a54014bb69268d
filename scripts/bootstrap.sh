#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that the passes of scripts/test.sh need, and nothing when all are
# present, then checks that each pass's tools are there: the passes named (scripts/test.sh names
# the release pass and its own options), the release pass alone when none is. Without root and
# without sudo it names the packages to install and exits 2; so it does for a missing tool.
set -euo pipefail

# Each pass's packages; "package:command" where the package brings a command the pass runs.
release=(
    g++:g++ cmake:cmake ninja-build:ninja git:git
    libgtest-dev libbenchmark-dev libcli11-dev
    qt6-base-dev qt6-base-private-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev fonts-dejavu-core
    libfontconfig-dev
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    xvfb:xvfb-run xauth:xauth x11-utils:xprop
    desktop-file-utils:desktop-file-validate appstream:appstreamcli appstream-compose
    librsvg2-bin:rsvg-convert help2man:help2man groff-base:groff
    bash-completion dpkg-dev:dpkg-buildflags lintian:lintian devscripts:hardening-check
    clang-format:clang-format
)
sanitize=(clang:clang++ libclang-rt-14-dev)
# Debian's emscripten runs on Debian's Node; npm fetches the page test's driver, which drives
# Debian's chromium. A Node from elsewhere that brings its own npm does as well.
# The core's tests as WebAssembly build GoogleTest from Debian's sources (googletest).
# binaryen's wasm-opt shrinks the page's WebAssembly at link time (-Oz).
web=(
    emscripten:emcc binaryen:wasm-opt nodejs:node npm:npm chromium:chromium python3:python3
    cmake:cmake ninja-build:ninja googletest
)
windows=(g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix wine64:/usr/lib/wine/wine64)

passes=()
for arg in "$@"; do
    case "$arg" in
        --release | --sanitize | --web | --windows) passes+=("${arg#--}") ;;
        *)
            echo "usage: scripts/bootstrap.sh [--release] [--sanitize] [--web] [--windows]" >&2
            exit 2
            ;;
    esac
done
[ ${#passes[@]} -ne 0 ] || passes=(release)

# What is installed, and what installed packages provide (a Node from elsewhere provides npm).
present=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Package}, ${Provides}\n' 2>/dev/null |
    sed -n 's/^ii *|//p' | tr ',' '\n' | sed 's/^ *//; s/[ :].*//' | tr '\n' ' ') "

missing=()
for pass in "${passes[@]}"; do
    declare -n entries="$pass"
    for entry in "${entries[@]}"; do
        package="${entry%%:*}"
        case "$present ${missing[*]} " in
            *" $package "*) ;;
            *) missing+=("$package") ;;
        esac
    done
done

if [ ${#missing[@]} -ne 0 ]; then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "scripts/bootstrap.sh: not root and no sudo; as root, install:" \
                "apt-get install --no-install-recommends ${missing[*]}" >&2
            exit 2
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # Another apt run on the machine holds its locks for a while: wait for it.
    apt=(apt-get -qq -o DPkg::Lock::Timeout=600)
    "${sudo[@]}" "${apt[@]}" update
    "${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi

# Each pass's tools, found as the pass runs them.
status=0
for pass in "${passes[@]}"; do
    declare -n entries="$pass"
    for entry in "${entries[@]}"; do
        [ "$entry" != "${entry#*:}" ] || continue
        if ! command -v "${entry#*:}" >/dev/null; then
            echo "scripts/bootstrap.sh: the $pass pass needs ${entry#*:}, from Debian's package" \
                "${entry%%:*}" >&2
            status=2
        fi
    done
done
exit "$status"
