#!/usr/bin/env bash
# End to end, a double click on a queue row's delete icon: two sessions go
# into the import queue ("Add to queue" in each), the queue panel is opened
# and the first row's delete icon is double-clicked with the mouse, as a
# hasty user does. That one entry leaves the queue; the second session's,
# which moves up under the pointer, stays.
source "$(dirname "$0")/lib.sh"
e2e_begin queue_row_double_click_road "$@"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null

e2e_two_sessions
second=$E2E_SECOND_SESSION

e2e_prefs '{"isPreferencesSetTest": true}'
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30

# Lines of the program's log that hold TEXT, counted.
log_count() { cat $(e2e_log_files) /dev/null | grep -cF -- "$1" || true; }

# The first session's stem, into the queue; the chooser that follows opens
# the second session.
e2e_pick_files "$stems" '"Kick_In.wav"'
e2e_wait_log "*** All instruments have been processed ***" 30
e2e_press "push button" "Add to queue"
e2e_press "menu item" "Open existing session"
e2e_pick_in_file_dialog "$second"
e2e_wait_pro_tools "open['name'] == 'Velto Demo B'" 20
e2e_wait_log "DEBUG SESSION CHANGE: real session path change detected" 30
if e2e_atspi find "menu item" "Current session: Velto Demo B*" --seconds "$(e2e_limit 5)" >/dev/null 2>&1; then
  e2e_press "menu item" "Current session: Velto Demo B*"
  e2e_gone "menu item" "Current session: Velto Demo B*"
fi
e2e_find "push button" "Current Pro Tools session: Velto Demo B*" >/dev/null

# The second session's stem, into the queue as well.
e2e_pick_files "$stems" '"Bass_DI.aiff"'
e2e_wait_until "the second session's stem processed" \
  '[ "$(log_count "*** All instruments have been processed ***")" -ge 2 ]' 30
e2e_press "push button" "Add to queue"
e2e_find label "2 Queued Sessions" >/dev/null
# The chooser asks for the next session: closed, as is the notice of the
# session change, so that nothing covers the queue panel.
e2e_press "push button" "Close"
e2e_gone "menu item" "Open existing session"
if e2e_atspi find "push button" "Dismiss" --seconds "$(e2e_limit 5)" >/dev/null 2>&1; then
  e2e_press "push button" "Dismiss"
  e2e_gone "push button" "Dismiss"
fi

# The queue panel's rows, then a double click of the mouse on the first
# row's delete icon.
e2e_press "push button" "Show the queued sessions"
e2e_find "push button" "Remove from the queue: Velto Demo B" >/dev/null
e2e_double_click "push button" "Remove from the queue: Velto Demo"
e2e_gone "push button" "Remove from the queue: Velto Demo"

# One entry left: the second session's row is there, and the count says
# one, also after the panel is closed and opened again.
rows_left() {
  e2e_find label "1 Queued Session" >/dev/null
  e2e_find "push button" "Remove from the queue: Velto Demo B" 5 >/dev/null
  local rows
  rows=$(e2e_atspi names "push button" --seconds 5 | grep -F "Remove from the queue: " || true)
  [ "$rows" = "'Remove from the queue: Velto Demo B'" ] || e2e_fail "the queue holds other rows than the second session's: $rows"
}
rows_left
e2e_press "push button" "Hide the queued sessions"
e2e_gone "push button" "Remove from the queue: Velto Demo B"
e2e_press "push button" "Show the queued sessions"
rows_left
cp $(e2e_log_files) "$E2E_OUT/program.log" 2>/dev/null || true
e2e_pass "a double click on a queue row's delete icon removed that one entry"
