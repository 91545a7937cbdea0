#!/usr/bin/env bash
# End to end, the import road on Logic Pro: the stand-ins answer as a Mac
# with Logic Pro running and the project "Velto Demo" open (no Pro Tools).
# Sign in, pick three stems through the program's file dialog, press
# "Import": the import queue page runs the queued session through the Logic
# Pro import, the fake local server's Logic project holds one new track per
# stem under the name the program gave it, and the page marks the session
# completed.
source "$(dirname "$0")/lib.sh"
e2e_begin import_logic_road "$@"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null
export VELTO_TOOL_RULES="$E2E_ROOT/assets/development/logic_tool_rules.json"
export FAKE_LOGIC_PROJECT="$E2E_WORK/logic_project.json"

# The first-run settings step has been seen on this installation.
e2e_prefs '{"isPreferencesSetTest": true}'
e2e_start
e2e_sign_in
e2e_wait_log "Open Logic Pro project: Velto Demo" 30
e2e_wait_log "Server is running" 30

e2e_pick_files "$stems" '"Kick_In.wav" "Snare_Top.wav" "Bass_DI.aiff"'
e2e_wait_log "*** All instruments have been processed ***" 30
# The names the classification gave the three tracks, as the program
# reported them.
e2e_wait_event "any(e.get('event') == 'import_drag' and len(e['properties']['tracks']) == 3 for e in events)" 20
names=$(e2e_events_json "[sorted((t['oldName'], t['name']) for t in e['properties']['tracks']) for e in events if e.get('event') == 'import_drag' and len(e['properties']['tracks']) == 3][-1]")

# "Import", the main button of the bar along the bottom.
e2e_press "push button" "Import"
e2e_wait_log 'Batch import session "Velto Demo" completed' 60

# The Logic project holds one new track per stem, named as the program
# named it, made from that stem's file; Snare_Top.wav, whose two channels
# are the same, from the mono file the converter wrote beside it.
python3 - "$FAKE_LOGIC_PROJECT" "$stems" "$names" <<'PY' || e2e_fail "the Logic project does not hold the imported tracks"
import json, sys
project = json.load(open(sys.argv[1]))
stems = sys.argv[2]
mono = {"Snare_Top.wav"}
expected = sorted((old, name, f"{stems}/Mono/{old}" if old in mono else f"{stems}/{old}")
                  for old, name in json.loads(sys.argv[3]))
held = sorted((t["file_name"], t["name"], t["path"]) for t in project["tracks"])
print("Logic project:", held)
sys.exit(0 if held == expected and len(expected) == 3 else 1)
PY
# The queue page shows the session completed.
e2e_find "push button" "Velto Demo, Completed" >/dev/null
e2e_pass "three stems imported into the open Logic Pro project under their names; the queue marked the session completed"
