#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of veltrane-calc: options, and the values of --preset.
set -euo pipefail
# shellcheck source=/dev/null
source "$1"

complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _veltrane_calc
    echo "${COMPREPLY[*]}"
}

check() {
    local expected=$1
    shift
    local got
    got=$(complete_line "$@")
    if [[ $got != "$expected" ]]; then
        echo "completing '$*': got '$got', expected '$expected'" >&2
        exit 1
    fi
}

check "--preset" veltrane-calc --pre
check "15M 18M" veltrane-calc --preset ""
check "18M" veltrane-calc --preset 18
check "--exhaustive" veltrane-calc --exh
check "--alternatives --alternatives=" veltrane-calc --alt
check "" veltrane-calc --crystal ""
