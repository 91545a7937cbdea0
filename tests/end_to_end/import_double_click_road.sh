#!/usr/bin/env bash
# End to end, a double click on "Import": the second press is ignored while
# the first runs, so one queue page imports each stem once into the fake Pro
# Tools' open session.
source "$(dirname "$0")/lib.sh"
e2e_begin import_double_click_road "$@"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null

e2e_prefs '{"isPreferencesSetTest": true}'
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30

e2e_pick_files "$stems" '"Kick_In.wav" "Snare_Top.wav"'
e2e_wait_log "*** All instruments have been processed ***" 30
# "Import" in the bottom bar, double-clicked with the mouse.
e2e_double_click "push button" "Import"

e2e_wait_log 'Batch import session "Velto Demo" completed' 120
# Both presses came before the first import began: a second run would have
# started its import by now.
e2e_keep_pro_tools_state
cp $(e2e_log_files) "$E2E_OUT/program.log" 2>/dev/null || true
imports=$(cat $(e2e_log_files) /dev/null | grep -cF "Importing tracks: 2" || true)
[ "$imports" = 1 ] || e2e_fail "the session was imported $imports times"
e2e_pro_tools_holds "sorted(t['clips'][0] for t in open['tracks'] if t['id'].startswith('fake-track-')) == ['Kick_In', 'Snare_Top']" \
  || e2e_fail "the stems did not go in once each: $(cat "$E2E_OUT/pro_tools_state.json")"
e2e_pass "a double click on Import ran one import: each stem is in the session once"
