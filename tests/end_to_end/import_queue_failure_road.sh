#!/usr/bin/env bash
# End to end, a queued session that cannot be opened: the open session is
# put in the queue with "Add to queue", a second session is opened and
# Import runs the queue. The fake Pro Tools refuses to open the first
# session again: its row shows the failure, not "Completed", and the second
# session is imported.
source "$(dirname "$0")/lib.sh"
e2e_begin import_queue_failure_road "$@"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null

e2e_two_sessions "The session file is damaged"
second=$E2E_SECOND_SESSION

e2e_prefs '{"isPreferencesSetTest": true}'
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30

# Lines of the program's log that hold TEXT, counted.
log_count() { cat $(e2e_log_files) /dev/null | grep -cF -- "$1" || true; }

# The first session's stems, into the queue with "Add to queue" in the
# bottom bar: the chooser asks for the next session.
e2e_pick_files "$stems" '"Kick_In.wav"'
e2e_wait_log "*** All instruments have been processed ***" 30
e2e_press "push button" "Add to queue"
e2e_find "menu item" "Open existing session" >/dev/null

# "Open existing session", the second session's file; the chooser's tile
# takes it, unless the program has already closed the chooser on the
# change.
e2e_press "menu item" "Open existing session"
e2e_pick_in_file_dialog "$second"
e2e_wait_pro_tools "open['name'] == 'Velto Demo B'" 20
e2e_wait_log "DEBUG SESSION CHANGE: real session path change detected" 30
if e2e_atspi find "menu item" "Current session: Velto Demo B*" --seconds "$(e2e_limit 5)" >/dev/null 2>&1; then
  e2e_press "menu item" "Current session: Velto Demo B*"
  e2e_gone "menu item" "Current session: Velto Demo B*"
fi
e2e_find "push button" "Current Pro Tools session: Velto Demo B*" >/dev/null

# The second session's stem, then Import: the queue runs.
e2e_pick_files "$stems" '"Bass_DI.aiff"'
e2e_wait_until "the second session's stem processed" \
  '[ "$(log_count "*** All instruments have been processed ***")" -ge 2 ]' 30
e2e_press "push button" "Import"

e2e_wait_log 'Batch import session "Velto Demo" failed: ' 120
e2e_wait_log 'Batch import session "Velto Demo B" completed' 120
# The queue page shows the second session completed, the first not.
e2e_find "push button" "Velto Demo B, Completed" >/dev/null
e2e_find "push button" "Velto Demo, Failed*" >/dev/null
e2e_keep_pro_tools_state
cp $(e2e_log_files) "$E2E_OUT/program.log" 2>/dev/null || true
if grep -qsF 'Batch import session "Velto Demo" completed' $(e2e_log_files) /dev/null; then
  e2e_fail "the session that could not be opened was counted completed"
fi
# Nothing of the first session's went into the second one.
e2e_pro_tools_holds "sorted(t['clips'][0] for t in open['tracks'] if t['id'].startswith('fake-track-')) == ['Bass_DI']" \
  || e2e_fail "the second session holds other tracks than its own: $(cat "$E2E_OUT/pro_tools_state.json")"
e2e_pass "the session Pro Tools could not open is shown failed, not completed; the next one was imported"
