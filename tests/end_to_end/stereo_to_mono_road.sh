#!/usr/bin/env bash
# End to end, the stereo-to-mono road: a stereo stem whose two channels are
# the same is dropped on the import screen with the converter on (as it is
# by default); the converter's stand-in writes its mono file, the program
# lists that file in the dropped one's place, and "Import" puts a mono track
# into the fake Pro Tools session. Every control is pressed through the
# accessibility tree.
source "$(dirname "$0")/lib.sh"
e2e_begin stereo_to_mono_road "$@"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null
e2e_demo_session

# Each step of the road, kept small so that it can be driven another way.
start_on_the_demo_session() {
  e2e_prefs '{"isPreferencesSetTest": true}'
  e2e_start
  e2e_sign_in
  e2e_wait_log "Open Pro Tools session: Velto Demo" 30
  e2e_wait_log "Server is running" 30
}

drop_the_stereo_stem() {
  e2e_pick_files "$stems" '"Snare_Top.wav"'
  e2e_wait_log "*** All instruments have been processed ***" 30
  # The converter ran on the stem and answered with its mono file.
  e2e_wait_log "Process result: Fake Stereo" 30
}

check_the_mono_file() {
  local mono="$stems/Mono/Snare_Top.wav"
  e2e_wait_file "$mono" 10
  python3 - "$mono" <<'PY' || e2e_fail "the converter's file is not a mono WAV file"
import sys, wave
with wave.open(sys.argv[1]) as w:
    sys.exit(0 if w.getnchannels() == 1 and w.getnframes() > 0 else 1)
PY
  if grep -qsF "could not run" $(e2e_log_files); then
    e2e_fail "the program could not run the converter"
  fi
}

# "Import", the main button of the bar along the bottom (routing is off):
# the queue page imports the session's tracks.
import_into_pro_tools() {
  e2e_screenshot "$E2E_OUT/converted.png"
  e2e_press "push button" "Import"
  e2e_wait_log 'Batch import session "Velto Demo" completed' 120
  e2e_keep_pro_tools_state
}

check_the_mono_track() {
  e2e_wait_pro_tools "any(t['clips'] == ['Snare_Top'] and t.get('format') == 'TF_Mono' for t in open['tracks'] if t['id'].startswith('fake-track-'))" 30
  e2e_pro_tools_holds "not any(t.get('format') == 'TF_Stereo' for t in open['tracks'] if t['id'].startswith('fake-track-'))" \
    || e2e_fail "a stereo track was imported: $(cat "$E2E_OUT/pro_tools_state.json")"
}

start_on_the_demo_session
drop_the_stereo_stem
check_the_mono_file
import_into_pro_tools
check_the_mono_track
e2e_pass "a stereo stem with the same two channels became a mono file through the converter and a mono track in Pro Tools"
