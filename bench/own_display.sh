# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the window measurements: unless DISPLAY is set, starts an X server of their own
# (Xvfb, 1280x800) on a display number that Xvfb picks, exports DISPLAY and stops the server
# when the script ends. The server does not reset when its last client leaves: while it
# resets, the next run could not connect.
if [ -z "${DISPLAY:-}" ]; then
    displayfd=$(mktemp)
    Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$displayfd" >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb; wait $xvfb || true; rm -f "$displayfd"' EXIT
    # It writes the number once it listens.
    for _ in $(seq 100); do
        [ -s "$displayfd" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(tr -d '\n' <"$displayfd")"
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
