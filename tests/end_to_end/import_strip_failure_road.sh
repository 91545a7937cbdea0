#!/usr/bin/env bash
# End to end, an import whose strip silence fails: with Routing and Strip
# Silence on, the import closes the Mix window, saves the view in memory
# location 999 and makes the tracks 3 steps high for routing; then Pro Tools
# turns down the track list that strip silence starts with. The import is
# reported failed, and the fake Pro Tools' session is left as it was before:
# its track height, its Edit and Mix windows (no Strip Silence window) and
# no memory location 999, so the next import can make its own.
source "$(dirname "$0")/lib.sh"
e2e_begin import_strip_failure_road "$@"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null

# The demo session with its Edit and Mix windows open, and a Pro Tools that
# refuses the track list once the tracks were fitted to the window (the
# first thing strip silence does).
e2e_demo_session
python3 - "$E2E_WORK/session.json" <<'PY'
import json, sys
path = sys.argv[1]
sessions = json.load(open(path))
if "open" not in sessions:
    sessions = {"open": sessions}
sessions["open"]["windows"] = ["Edit", "Mix"]
sessions["refusals"] = [{"after_script": "key code 125 using {control down, option down, command down}",
                         "command": "GetTrackList", "error": "Pro Tools is busy", "times": 1}]
json.dump(sessions, open(path, "w"))
PY

categories=$(python3 - <<'PY'
import json
def category(name, color, route, types):
    return {"id": name, "name": name, "color": color, "route": route,
            "types": [{"id": t, "name": t, "isCustom": False} for t in types]}
print(json.dumps(json.dumps([
    category("Drums", 0xFF57741F, "Bus 3", ["Drums", "Kick", "Snare", "HiHat", "Overhead", "Tom"]),
    category("Bass", 0xFF00B9F8, "Bus 5", ["Bass", "Bass synth"]),
], indent=2)))
PY
)
e2e_prefs "{\"isPreferencesSetTest\": true, \"isStripSilenceActive\": true, \"classesConfigTest1\": $categories}"
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30
e2e_wait_pro_tools "sorted(open['windows']) == ['Edit', 'Mix'] and '999' not in open['memory_locations']" 10
height_before=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['open']['track_height'])" "$E2E_WORK/stand-ins/pro_tools_state.json")

# Routing on in the top bar, the stems, "Set routing outputs", then the
# routing page's "Import".
e2e_press "check box" "Routing"
e2e_wait_state "check box" "Routing" checked
e2e_pick_files "$stems" '"Kick_In.wav" "Bass_DI.aiff"'
e2e_wait_log "*** All instruments have been processed ***" 30
e2e_press "push button" "Set routing outputs"
e2e_find "*" "Bus 3*" >/dev/null
e2e_press "push button" "Import"

# The import changes the view on its way (the Mix window closed, the view
# saved in memory location 999), then fails in strip silence.
e2e_wait_pro_tools "'999' in open['memory_locations'] and 'Mix' not in open['windows']" 120
e2e_wait_log 'Batch import session "Velto Demo" failed: ' 180
e2e_screenshot "$E2E_OUT/failed.png"
e2e_keep_pro_tools_state
cp $(e2e_log_files) "$E2E_OUT/program.log" 2>/dev/null || true
grep -qsF "Pro Tools is busy" $(e2e_log_files) /dev/null || e2e_fail "the import did not fail where Pro Tools refused the track list"
grep -qsF "Import failed: putting the session back" $(e2e_log_files) /dev/null \
  || e2e_fail "the failed import did not put the session back"
e2e_pro_tools_holds "'999' not in open['memory_locations']" \
  || e2e_fail "memory location 999 was left in the session: $(cat "$E2E_OUT/pro_tools_state.json")"
e2e_pro_tools_holds "open['track_height'] == $height_before" \
  || e2e_fail "the track height was not put back to $height_before: $(cat "$E2E_OUT/pro_tools_state.json")"
e2e_pro_tools_holds "sorted(open['windows']) == ['Edit', 'Mix']" \
  || e2e_fail "the windows were not put back (Edit and Mix, no Strip Silence): $(cat "$E2E_OUT/pro_tools_state.json")"
# The failure is shown on the queue page.
e2e_find "push button" "Velto Demo, Failed*" >/dev/null
e2e_pass "a strip silence that failed left the session at its track height ($height_before), with its Edit and Mix windows and without memory location 999"
