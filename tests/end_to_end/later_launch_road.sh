#!/usr/bin/env bash
# End to end: a second start of the program while it runs hands its link to
# the running one and ends at once, with no window of its own; the running
# program receives the link. Then the running program is killed, leaving its
# socket file behind: the next start runs as the first and takes a later
# start's link in turn.
source "$(dirname "$0")/lib.sh"
e2e_begin later_launch_road "$@"
e2e_start
e2e_sign_in

later() {
  HOME="$E2E_WORK/home" TMPDIR="$E2E_WORK/tmp" QT_QPA_PLATFORM=xcb timeout 30 "$E2E_BUILD/src/host/velto" "$@" \
    >>"$E2E_WORK/later.out" 2>&1
}

later "velto://route?module=import" || e2e_fail "the later start did not hand its link over (status $?)"
e2e_wait_log "Deep link received: velto://route?module=import" 20
later || e2e_fail "a later start without a link did not end cleanly (status $?)"
windows=$(xdotool search --onlyvisible --name '^Velto$' 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || e2e_fail "$windows program windows instead of one"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the running program ended"

# A crash leaves the socket file behind; the next start runs as the first.
kill -KILL "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
e2e_launch
e2e_wait_window
later "velto://route?module=export" || e2e_fail "the program started after a crash did not take a later start's link"
e2e_wait_log "Deep link received: velto://route?module=export" 20
e2e_pass "later starts handed their links to the running program and ended, also after a crash"
