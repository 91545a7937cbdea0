#!/usr/bin/env bash
# End to end, the print settings as assistive technology drives them: no key
# is pressed and no pointer clicks. On the export screen of the demo session
# a custom print is made in the print editor with its "Type" menu found in
# the accessibility tree under the control that opened it (Qt leaves pop-up
# menus out of the application's tree) and its entry "1 file (Mono)"
# pressed there. In "Set parameters" the "Bit depth" and "Sample rate" lists
# are opened through their action and an item chosen through the only
# action a list item offers, "Toggle": 16 bit at 96 kHz. "Print": the fake
# Pro Tools is asked for a mono bounce at 16 bit, 96 kHz.
source "$(dirname "$0")/lib.sh"
e2e_begin print_settings_assistive_road "$@"

e2e_demo_session "Bass=Bus 5 Bass"
prints_dir="$E2E_WORK/Prints"
mkdir -p "$prints_dir"
categories=$(python3 - <<'PY'
import json
print(json.dumps(json.dumps({"categories": [{"id": "drums", "categoryName": "Drums",
                                             "routeOutput": {"name": "Bus 3 Drums", "type": "bus"},
                                             "color": 0xFFFF6B3D, "match": False, "selected": False}],
                             "version": "export"})))
PY
)
e2e_prefs "{\"isPreferencesSetTest\": true, \"export_categories\": $categories}"
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30

e2e_press "page tab" "Export"
e2e_wait_log "Getting outputs export" 30
# "Create custom print" answers once the session's tracks and routing are
# read.
opened=""
for _ in $(seq 1 30); do
  e2e_press "push button" "Create custom print" 30
  for _ in $(seq 1 10); do
    if grep -qsF "newPrint: Print 1 - " $(e2e_log_files) /dev/null; then opened=1; break; fi
    sleep 0.1
  done
  [ -n "$opened" ] && break
done
[ -n "$opened" ] || e2e_fail "the print editor did not open"
e2e_type_into text "Print name" "Drum Stem"
e2e_press "check box" "Drums category"
e2e_wait_state "check box" "Drums category" checked
# The type menu, found in the tree and chosen from there.
e2e_press "*" "Type: *"
e2e_press "menu item" "1 file (Mono)"
e2e_find "*" "Type: 1 file (Mono)" >/dev/null
e2e_gone "menu item" "1 file (Mono)"
e2e_press "push button" "Create print"
e2e_gone "push button" "Create print"

# The print settings: each list opened through its action, an item chosen
# through its "Toggle".
e2e_press "push button" "Set parameters"
e2e_type_into text "File name" "Demo" 30
choose_by_toggle() {
  e2e_press "combo box" "$1"
  e2e_press "list item" "$2"
  # Qt names a combo box by its current text.
  e2e_find "combo box" "$2" >/dev/null
  e2e_gone "list item" "$2"
}
choose_by_toggle "Bit depth" "16 Bit"
choose_by_toggle "Sample rate" "96 kHz"
e2e_screenshot "$E2E_OUT/formats.png"
e2e_press "push button" "Choose"
e2e_pick_in_file_dialog "$prints_dir" "Directory:"
e2e_find "*" "*Prints*" >/dev/null

e2e_press "push button" "Print"
e2e_wait_pro_tools "len(open['bounces']) == 1" 60
python3 - "$E2E_WORK/stand-ins/pro_tools_state.json" <<'PY' || e2e_fail "the bounce is not in the chosen format"
import json, sys
request = json.load(open(sys.argv[1]))["open"]["bounces"][0]["request"]
got = (request["audio_info"]["export_format"], request["audio_info"]["bit_depth"], request["audio_info"]["sample_rate"])
want = ("EF_Mono", "Bit16", "SR_96000")
if got != want:
    print(f"asked for {got}, not {want}", file=sys.stderr)
    sys.exit(1)
PY
e2e_pass "the Type menu was chosen in the accessibility tree and the bit depth and sample rate by their list items' Toggle: a mono print at 16 bit, 96 kHz"
