#!/usr/bin/env bash
# End to end, the Pro Tools import road: stems picked for the open session
# are put in the queue with "Add to queue"; a second session is opened
# through the session chooser, stems are picked for it and Import runs the
# queue: the first session is opened again and gets its tracks, then the
# second gets its own, each named and coloured as its tiles, and the queue
# page shows both completed.
source "$(dirname "$0")/lib.sh"
e2e_begin pro_tools_import_queue_road "$@"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null

# Two sessions Pro Tools has on disk, the first one open.
e2e_two_sessions
second=$E2E_SECOND_SESSION

e2e_prefs '{"isPreferencesSetTest": true}'
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30

# The first session's stems, into the queue.
e2e_pick_files "$stems" '"Kick_In.wav" "Snare_Top.wav"'
e2e_wait_log "*** All instruments have been processed ***" 30
e2e_screenshot "$E2E_OUT/first-processed.png"
# "Add to queue" in the bottom bar: the chooser asks for the next session.
e2e_press "push button" "Add to queue"
e2e_find "menu item" "Open existing session" >/dev/null
e2e_screenshot "$E2E_OUT/queued.png"

# Lines of the program's log that hold TEXT, counted.
log_count() { cat $(e2e_log_files) /dev/null | grep -cF -- "$1" || true; }

# "Open existing session", then the second session in the file dialog; the
# fake Pro Tools opens it.
e2e_press "menu item" "Open existing session"
e2e_pick_in_file_dialog "$second"
e2e_wait_pro_tools "open['name'] == 'Velto Demo B'" 20
e2e_wait_log "DEBUG SESSION CHANGE: real session path change detected" 30
e2e_screenshot "$E2E_OUT/second-open.png"
# The chooser shows the new session and its tile takes it, unless the
# program has already closed the chooser on the change; either way the top
# bar names the second session.
if e2e_atspi find "menu item" "Current session: Velto Demo B*" --seconds "$(e2e_limit 5)" >/dev/null 2>&1; then
  e2e_press "menu item" "Current session: Velto Demo B*"
  e2e_gone "menu item" "Current session: Velto Demo B*"
fi
e2e_find "push button" "Current Pro Tools session: Velto Demo B*" >/dev/null
e2e_screenshot "$E2E_OUT/second-taken.png"

# The second session's stem, then Import: the queue runs.
e2e_pick_files "$stems" '"Bass_DI.aiff"'
e2e_wait_until "the second session's stem processed" \
  '[ "$(log_count "*** All instruments have been processed ***")" -ge 2 ]' 30
e2e_screenshot "$E2E_OUT/second-processed.png"
e2e_press "push button" "Import"
# The queue runs the first session (opened again), then the second.
e2e_wait_log 'Batch import session "Velto Demo" completed' 120
e2e_wait_log 'Batch import session "Velto Demo B" completed' 120
# The queue page shows both completed.
e2e_find "push button" "Velto Demo, Completed" >/dev/null
e2e_find "push button" "Velto Demo B, Completed" >/dev/null
e2e_keep_pro_tools_state
cp $(e2e_log_files) "$E2E_OUT/program.log" 2>/dev/null || true
[ "$(log_count 'Batch import session "Velto Demo" completed')" = 1 ] || e2e_fail "the first session was imported more than once"
# Each session holds its own new tracks, named after the tiles and coloured
# through the Color Palette, one cell per category; nothing went to the
# other session.
tracks_of="lambda name: {t['clips'][0]: (t['name'], t['palette']) for s in [open] + sessions['others'] if s['name'] == name for t in s['tracks'] if t['id'].startswith('fake-track-')}"
e2e_pro_tools_holds "(lambda f: f('Velto Demo') == {'Kick_In': ('Kick', f('Velto Demo')['Kick_In'][1]), 'Snare_Top': ('Snare', f('Velto Demo')['Kick_In'][1])} and f('Velto Demo')['Kick_In'][1] != '')($tracks_of)" \
  || e2e_fail "the first session does not hold its tracks: $(cat "$E2E_OUT/pro_tools_state.json")"
e2e_pro_tools_holds "(lambda f: list(f('Velto Demo B')) == ['Bass_DI'] and f('Velto Demo B')['Bass_DI'][0] == 'Bass' and f('Velto Demo B')['Bass_DI'][1] not in ('', f('Velto Demo')['Kick_In'][1]))($tracks_of)" \
  || e2e_fail "the second session does not hold its track: $(cat "$E2E_OUT/pro_tools_state.json")"
e2e_pass "stems of two sessions, the first queued with Add to queue, imported in order with their names and colours; the queue page shows both completed"
