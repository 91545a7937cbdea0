#!/usr/bin/env bash
# End to end, the print-editor road: start the program with the development
# stand-ins, sign in, open the export screen on the demo session whose
# export categories "Drums" (Bus 3 Drums), "Bass" (Bus 5 Bass) and "Vocals"
# (Out 1-2) the user stored earlier, and create a custom print in the print
# editor by ticking the Drums and Bass categories and choosing mono. Then
# "Set parameters": a base file name, 16 bit at 96 kHz (the session runs at
# 24 bit, 48 kHz), an output folder picked in the folder dialog, and
# "Print": the fake Pro Tools bounces the print's tracks, and only those,
# into that folder under the print's name, in that format. The window keeps
# its default size; every control is pressed through the accessibility
# tree.
source "$(dirname "$0")/lib.sh"
e2e_begin print_editor_road "$@"

# The demo session, kept in the scratch folder; its bass goes through its
# own bus, as the "Bass" category expects.
e2e_demo_session "Bass=Bus 5 Bass"
session_dir=$E2E_SESSION_DIR

# The folder the prints go to: made here, a blank and an ampersand in its
# name.
prints_dir="$E2E_WORK/Client Mixes & Stems"
mkdir -p "$prints_dir"

categories=$(python3 - <<'PY'
import json
def category(name, bus, kind):
    return {"id": name.lower(), "categoryName": name, "routeOutput": {"name": bus, "type": kind},
            "color": 0xFFFF6B3D, "match": False, "selected": False}
print(json.dumps(json.dumps({"categories": [category("Drums", "Bus 3 Drums", "bus"),
                                            category("Bass", "Bus 5 Bass", "bus"),
                                            category("Vocals", "Out 1-2", "out")],
                             "version": "export"})))
PY
)
e2e_prefs "{\"isPreferencesSetTest\": true, \"export_categories\": $categories}"
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30

# The side bar's "Export".
e2e_press "page tab" "Export"
e2e_wait_log "Getting outputs export" 30
# "Create custom print", in the middle of the empty prints table; it
# answers once the session's tracks and routing are read.
opened=""
for _ in $(seq 1 30); do
  e2e_press "push button" "Create custom print" 30
  for _ in $(seq 1 10); do
    if grep -qsF "newPrint: Print 1 - 3" $(e2e_log_files) /dev/null; then opened=1; break; fi
    sleep 0.1
  done
  [ -n "$opened" ] && break
done
[ -n "$opened" ] || e2e_fail "the print editor did not open"
# The print editor: its name, the "Drums" and "Bass" categories, mono.
e2e_type_into text "Print name" "Rhythm Section"
e2e_press "check box" "Drums category"
e2e_wait_state "check box" "Drums category" checked
e2e_press "check box" "Bass category"
e2e_wait_state "check box" "Bass category" checked
# The type menu (a pop-up menu, chosen from with the keys: its second
# entry, "1 file (Mono)").
e2e_press "*" "Type: *"
e2e_key Down Down Return
e2e_find "*" "Type: 1 file (Mono)" >/dev/null
e2e_screenshot "$E2E_OUT/print-editor.png"
e2e_press "push button" "Create print"
e2e_gone "push button" "Create print"
e2e_find text "Print name" >/dev/null
e2e_screenshot "$E2E_OUT/prints.png"
# The print settings dialog: a file name, 16 bit at 96 kHz, each chosen in
# its list, and the output folder chosen in the folder dialog.
e2e_press "push button" "Set parameters"
e2e_type_into text "File name" "Demo" 30
e2e_choose "Bit depth" "16 Bit"
e2e_choose "Sample rate" "96 kHz"
e2e_screenshot "$E2E_OUT/formats.png"
e2e_press "push button" "Choose"
e2e_pick_in_file_dialog "$prints_dir" "Directory:"
e2e_find "*" "*Client Mixes & Stems*" >/dev/null
e2e_screenshot "$E2E_OUT/print-settings.png"

# "Print": the bounce page bounces the print.
e2e_press "push button" "Print"
bounce="$prints_dir/Demo_Rhythm Section.wav"
e2e_wait_log "Bouncing Rhythm Section" 30
e2e_wait_log "$bounce" 60
e2e_wait_pro_tools "len(open['bounces']) == 1 and not any(t['soloed'] for t in open['tracks'])" 20

# The fake Pro Tools was asked for the print's tracks soloed, in the print's
# format, into the chosen folder under the print's name, and wrote that.
python3 - "$E2E_WORK/stand-ins/pro_tools_state.json" "$prints_dir" "$bounce" "$session_dir" <<'PY' || e2e_fail "the bounce is not the print's"
import json, os, struct, sys
state, folder, bounce, session_dir = sys.argv[1:5]
made = json.load(open(state))["open"]["bounces"][0]
request = made["request"]
problems = []
def expect(what, got, want):
    if got != want:
        problems.append(f"{what}: {got!r}, not {want!r}")
expect("file", made["path"], bounce)
expect("file name", request["file_name"], "Demo_Rhythm Section")
expect("file type", request["file_type"], "EM_WAV")
expect("destination", request["location_info"]["file_destination"], "EM_FD_Directory")
expect("folder", request["location_info"]["directory"], folder + "/")
expect("sample rate", request["audio_info"]["sample_rate"], "SR_96000")
expect("bit depth", request["audio_info"]["bit_depth"], "Bit16")
expect("channels", request["audio_info"]["export_format"], "EF_Mono")
expect("soloed while bouncing", sorted(made["soloed"]), ["Bass", "Kick", "Snare"])
expect("muted while bouncing", made["muted"], [])
# The file's own header.
data = open(bounce, "rb").read()
if data[:4] != b"RIFF" or data[8:16] != b"WAVEfmt ":
    problems.append("the bounce is no WAV file")
else:
    tag, channels, rate = struct.unpack("<HHI", data[20:28])
    depth = struct.unpack("<H", data[34:36])[0]
    expect("header (tag, channels, rate, depth)", (tag, channels, rate, depth), (1, 1, 96000, 16))
if os.path.exists(os.path.join(session_dir, "Bounced Files")):
    problems.append("something went to the session's Bounced Files folder")
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
e2e_pass "a print made in the editor from two categories, mono, 16 bit at 96 kHz, bounced by the fake Pro Tools into the folder picked in the dialog under its own name"
