#!/usr/bin/env bash
# End to end, the first road: start the program with the development
# stand-ins, sign in with the development account, reach the import screen
# with the demo Pro Tools session found, pick three stems through the
# program's own file dialog (through its accessibility tree) and see them
# classified, named and coloured, each with its own sample rate, channels
# and depth; an empty file and a text file named ".wav" picked with them
# are refused with a message.
source "$(dirname "$0")/lib.sh"
e2e_begin import_screen_road "$@"

stems="$E2E_WORK/stems"
# Three stems of different rates, channel counts and depths, an empty
# ".wav" and a text file named ".wav".
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null

# The first-run settings step has been seen on this installation.
e2e_prefs '{"isPreferencesSetTest": true}'
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30

e2e_pick_files "$stems" '"Kick_In.wav" "Snare_Top.wav" "Bass_DI.aiff" "Empty.wav" "Notes.wav"'

e2e_wait_log "*** All instruments have been processed ***" 30
e2e_wait_log "taken off the list: Empty.wav (the file is empty)" 5
e2e_wait_log "taken off the list: Notes.wav (not an audio file" 5
# The classified tracks, as the program reported them: each named and
# coloured, one per stem, with the facts of its own file.
e2e_wait_event "any(e.get('event') == 'import_drag' and len(e['properties']['tracks']) == 3 and all(t['name'] and t['color'] and t['type'] not in ('', 'Others', 'others') for t in e['properties']['tracks']) and sorted((t['oldName'], t['info']['sample_rate'], t['info']['channels'], t['info']['bit_depth']) for t in e['properties']['tracks']) == [('Bass_DI.aiff', 96000, 1, 16), ('Kick_In.wav', 48000, 1, 24), ('Snare_Top.wav', 44100, 2, 16)] for e in events)" 20
e2e_pass "three stems of different rates and channels classified with their own facts; two files that are no audio refused"
