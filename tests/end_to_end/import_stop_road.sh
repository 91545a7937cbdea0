#!/usr/bin/env bash
# End to end, "Stop import" in the middle of an import: with Routing on, the
# import has made memory location 999 and set the tracks' height to 3 for
# routing when the stop comes; the fake Pro Tools' session is left without
# memory location 999 and with the track height it had.
source "$(dirname "$0")/lib.sh"
e2e_begin import_stop_road "$@"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null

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
e2e_prefs "{\"isPreferencesSetTest\": true, \"classesConfigTest1\": $categories}"
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30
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

# The import is routing: memory location 999 holds the view, the tracks are
# at height 3. Then "Stop import" in the queue page's footer.
e2e_wait_pro_tools "'999' in open['memory_locations'] and open['track_height'] == 3" 120
e2e_screenshot "$E2E_OUT/routing.png"
e2e_press "push button" "Stop import"
e2e_wait_log "Import stopped: putting the session back" 60
e2e_wait_pro_tools "'999' not in open['memory_locations'] and open['track_height'] == $height_before" 30
e2e_keep_pro_tools_state
cp $(e2e_log_files) "$E2E_OUT/program.log" 2>/dev/null || true
e2e_pass "a stop while routing left the session without memory location 999 and at its track height ($height_before)"
