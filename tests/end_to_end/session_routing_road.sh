#!/usr/bin/env bash
# End to end, sessions and routing: the session watcher finds the demo
# session the fake Pro Tools has open and the top bar names it as a Pro
# Tools session; its line opens the session chooser; turning Routing on
# reads the fake Pro Tools' I/O Setup; three stems picked, the routing page
# sends each category to its bus by the "Bus N" rule ("Bus 3" is "Bus 3
# Drums", not "Bus 30 FX"); Import then makes the tracks in Pro Tools, the
# drums inside the routing folder fed by their bus, and routes each to its
# output.
source "$(dirname "$0")/lib.sh"
e2e_begin session_routing_road "$@"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null

# The drums go to "Bus 3", the bass to "Bus 5"; tracks go into the routing
# folder their bus feeds.
categories=$(python3 - <<'PY'
import json
def category(name, color, route, types):
    return {"id": name, "name": name, "color": color, "route": route,
            "types": [{"id": t, "name": t, "isCustom": False} for t in types]}
print(json.dumps(json.dumps([
    category("Drums", 0xFF57741F, "Bus 3", ["Drums", "Kick", "Snare", "HiHat", "Overhead", "Tom"]),
    category("Bass", 0xFF00B9F8, "Bus 5", ["Bass", "Bass synth"]),
    category("Vocals", 0xFF74113C, "", ["Vocal"]),
], indent=2)))
PY
)
e2e_prefs "{\"isPreferencesSetTest\": true, \"moveTracks\": true, \"classesConfigTest1\": $categories}"
export FAKE_TOOL_LOG="$E2E_WORK/tool-calls.jsonl"
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30

# The tool calls (osascript, pgrep, open) the program made, as a Python test
# over `calls`.
tool_calls_hold() {
  python3 - "$FAKE_TOOL_LOG" "$1" <<'PY'
import json, sys
calls = []
try:
    calls = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
except FileNotFoundError:
    pass
sys.exit(0 if eval(sys.argv[2], {"calls": calls}) else 1)
PY
}
io_reads="sum(1 for c in calls if c['tool'] == 'osascript' and any('window \"I/O Setup\"' in a for a in c['argv']))"

# The top bar names the session the watcher found, as a Pro Tools session
# (looked at in session-found.png); its line opens the Pro Tools session
# chooser.
e2e_find "push button" "Current Pro Tools session: Velto Demo (48*" >/dev/null
e2e_screenshot "$E2E_OUT/session-found.png"
e2e_press "push button" "Current Pro Tools session: *"
e2e_wait_log "current daw is protools" 10
e2e_find "menu item" "Open existing session" >/dev/null
e2e_screenshot "$E2E_OUT/chooser.png"
# The chooser's close button.
e2e_press "push button" "Close"
e2e_gone "menu item" "Open existing session"

# Routing on: the fake Pro Tools' I/O Setup is read (outputs and buses).
tool_calls_hold "$io_reads == 0" || e2e_fail "the I/O Setup was read before Routing was turned on"
e2e_press "check box" "Routing"
e2e_wait_state "check box" "Routing" checked
e2e_wait_until "turning Routing on read the I/O Setup" 'tool_calls_hold "$io_reads >= 2"' 20

e2e_pick_files "$stems" '"Kick_In.wav" "Snare_Top.wav" "Bass_DI.aiff"'
e2e_wait_log "*** All instruments have been processed ***" 30
e2e_screenshot "$E2E_OUT/processed.png"
# "Set routing outputs": the routing page, each category sent to its bus;
# then its "Import".
e2e_press "push button" "Set routing outputs"
e2e_find "*" "Bus 3 Drums" >/dev/null
e2e_screenshot "$E2E_OUT/routing-page.png"
e2e_press "push button" "Import"

# The new tracks in the fake Pro Tools, by the file each holds: name,
# folder, output, Color Palette cell.
new_tracks="{t['clips'][0]: (t['name'], t['parent'], t['output'], t['palette']) for t in open['tracks'] if t['id'].startswith('fake-track-')}"
e2e_wait_pro_tools "len($new_tracks) == 3 and all(v[2] for v in $new_tracks.values())" 120
e2e_wait_log "Completed new routing implementation" 30
e2e_keep_pro_tools_state
cp $(e2e_log_files) "$E2E_OUT/program.log" 2>/dev/null || true
# Named after the tiles ("Kick", "Snare" and "Bass" are taken: " 1"); the
# drums in the routing folder their bus feeds, the bass at the top level;
# each routed by the "Bus N" rule ("Bus 3" is not "Bus 30 FX"); one palette
# colour per category.
e2e_pro_tools_holds "{k: v[:3] for k, v in $new_tracks.items()} == {'Kick_In': ('Kick 1', 'Drums', 'Bus 3 Drums'), 'Snare_Top': ('Snare 1', 'Drums', 'Bus 3 Drums'), 'Bass_DI': ('Bass 1', '', 'Bus 5 Bass')}" \
  || e2e_fail "the imported tracks are not as routed: $(python3 -c "import json; s=json.load(open('$E2E_OUT/pro_tools_state.json')); print([(t['name'], t['parent'], t['output']) for t in s['open']['tracks']])")"
e2e_pro_tools_holds "(lambda t: t['Kick_In'][3] and t['Kick_In'][3] == t['Snare_Top'][3] and t['Bass_DI'][3] and t['Bass_DI'][3] != t['Kick_In'][3])($new_tracks)" \
  || e2e_fail "the imported tracks are not coloured by category"
# The tracks that were there keep their outputs.
e2e_pro_tools_holds "[(t['name'], t['output']) for t in open['tracks'] if not t['id'].startswith('fake-track-')] == [('Drums', 'Out 1-2'), ('Kick', 'Bus 3 Drums'), ('Snare', 'Bus 3 Drums'), ('Bass', 'Out 1-2'), ('Lead Vocal', 'Out 1-2')]" \
  || e2e_fail "routing changed tracks that were not imported"
e2e_pass "the watcher's Pro Tools session in the top bar, its chooser, the I/O read when Routing went on, stems routed by the Bus rule and imported into their folder and outputs"
