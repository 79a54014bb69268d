#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of veltrane-calc offers exactly the options that its --help lists, and
# the values of --preset, --rank (those --help names as A|B) and --frame.
#   completion_test.sh COMPLETION PROGRAM
set -euo pipefail
# shellcheck source=/dev/null
source "$1"
program=$2

complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _veltrane_calc 2>/dev/null || true  # compopt needs a completion in progress
    echo "${COMPREPLY[*]}"
}

failed=0
check() {
    local expected=$1
    shift
    local got
    got=$(complete_line "$@")
    if [[ $got != "$expected" ]]; then
        echo "completing '$*': got '$got', expected '$expected'" >&2
        failed=1
    fi
}

# The option column of --help: each line that starts with an option, up to its description.
help=$("$program" --help)
columns=$(sed -n 's/^ *\(-[^ ].*\)$/\1/p' <<<"$help" | sed 's/   *.*//')
listed=$(grep -oE -- '--?[[:alpha:]][[:alnum:]-]*' <<<"$columns" | sort -u)
[[ -n $listed ]] || { echo "no option found in --help:" >&2; echo "$help" >&2; exit 1; }
offered=$(complete_line veltrane-calc - | tr ' ' '\n' | sed 's/=$//' | sort -u)
if [[ $offered != "$listed" ]]; then
    echo "options of --help and of the completion differ (< --help, > completion):" >&2
    diff <(echo "$listed") <(echo "$offered") >&2 || true
    failed=1
fi

# Values: those --help names as A|B, then the frame formats.
while read -r option values; do
    check "${values//|/ }" veltrane-calc "$option" ""
done < <(grep -oE -- '--(preset|rank) [[:alnum:]]+(\|[[:alnum:]]+)+' <<<"$columns")
check "--preset" veltrane-calc --pre
check "18M" veltrane-calc --preset 18
check "margin" veltrane-calc --rank = m
check "8N1 8N1.5 8N2" veltrane-calc --frame 8N
check "7E2" veltrane-calc --frame 7E2
check "" veltrane-calc --frame 4
check "--exhaustive" veltrane-calc --exh
check "--alternatives --alternatives=" veltrane-calc --alt
check "" veltrane-calc --crystal ""
check "" veltrane-calc --top ""
exit "$failed"
