#!/usr/bin/env bash
# End to end, the settings road: sign in, open the settings page from the
# top bar's "Import settings", give the Synth category another colour, add
# a custom instrument type "Wobble Bass" to it, Confirm; then pick a stem
# whose name holds the custom type's words and one that the classifier
# knows: the first is listed as a "Wobble Bass" synth in the new colour with
# its own facts, the second keeps its category and colour. The saved
# preferences hold the new colour and the custom type. Every control is
# found and pressed through the accessibility tree.
source "$(dirname "$0")/lib.sh"
e2e_begin settings_road "$@"

stems="$E2E_WORK/stems"
mkdir -p "$stems"
python3 - "$stems" <<'PY'
import math, sys, wave
for name, rate, channels in (("Wobble_Bass_Drop.wav", 48000, 2), ("Kick_In.wav", 44100, 1)):
    with wave.open(f"{sys.argv[1]}/{name}", "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = b"".join(int(12000 * math.sin(2 * math.pi * 330 * i / rate)).to_bytes(2, "little", signed=True) * channels
                          for i in range(rate // 2))
        w.writeframes(frames)
PY

e2e_prefs '{"isPreferencesSetTest": true}'
prefs="$E2E_WORK/home/.config/Velto/preferences.json"
# Prints what a Python expression over the saved preferences gives: `classes`
# (the categories), `custom` (the custom instrument types), `synth` (the
# Synth category).
saved() {
  python3 - "$prefs" "$1" <<'PY'
import json, sys
def value(raw):
    return json.loads(raw) if isinstance(raw, str) else raw
try:
    store = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    store = {}
classes = value(store.get("classesConfigTest1", "[]")) or []
custom = value(store.get("custom_instrument_types", "[]")) or []
synth = next((c for c in classes if c.get("name") == "Synth"), {})
print(eval(sys.argv[2]))
PY
}
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30
synth_before=$(saved "synth.get('color')")
[ "$synth_before" != None ] || e2e_fail "the categories were not stored at the start"
e2e_press "push button" "Import settings"
# The Synth row's colour: the swatches unfold below it.
e2e_press "push button" "Synth colour, show the colours"
e2e_find "radio button" "Colour #*" >/dev/null
# A colour of the swatches other than the one it has; the swatches fold again.
current=$(printf '#%06x' $(( synth_before & 0xFFFFFF )))
colour=$(e2e_atspi names "radio button" | tr -d "'" | grep '^Colour #' | grep -vix "Colour $current" | sed -n 3p)
[ -n "$colour" ] || e2e_fail "no other colour among the swatches"
e2e_press "radio button" "$colour"
e2e_find "push button" "Synth colour, show the colours" >/dev/null
# The Synth row's instruments: the custom instrument types dialog, its
# "Custom" tab, "Add New": a ticked "Custom 1" whose name box has the focus.
e2e_press "push button" "Synth instruments"
e2e_press "page tab" "Custom"
e2e_press "push button" "Add New"
e2e_wait_state text "Name of Custom 1" focused
e2e_type_into text "Name of Custom 1" "Wobble Bass"
# Return gives the name up, as a user ends typing.
e2e_key Return
# Save, then the page's Confirm.
e2e_press "push button" "Save"
e2e_press "push button" "Confirm"
e2e_wait_until "the new Synth colour saved" "[ \"\$(saved \"synth.get('color') != $synth_before\")\" = True ]" 10
synth_after=$(saved "synth.get('color')")
hex=${colour##*#}
[ "$synth_after" = "$(( 0xFF000000 | 0x$hex ))" ] || e2e_fail "Confirm stored $synth_after, not the colour chosen ($colour)"
[ "$(saved "[t.get('name') for t in synth.get('types', []) if t.get('isCustom')] == ['Wobble Bass']")" = True ] ||
  e2e_fail "the Synth category was not stored with its custom type: $(saved "synth.get('types')")"
[ "$(saved "[t.get('name') for t in custom] == ['Wobble Bass']")" = True ] ||
  e2e_fail "the custom types were not stored: $(saved custom)"
custom_id=$(saved "custom[0]['id']")

# The stems through the program's file dialog, as on the import road.
e2e_pick_files "$stems" '"Wobble_Bass_Drop.wav" "Kick_In.wav"'

e2e_wait_log "*** All instruments have been processed ***" 30
# The stem holding the custom type's words is a synth in the new colour, of
# that type, with its own facts; the kick keeps its category's colour.
e2e_wait_event "any(e.get('event') == 'import_drag' and sorted((t['oldName'], t['name'], t['type'], t['instrumentType'], t['color'] == $synth_after, t['info'].get('sample_rate'), t['info'].get('channels')) for t in e['properties']['tracks']) == [('Kick_In.wav', 'Kick', 'drums', 'kick', False, 44100, 1), ('Wobble_Bass_Drop.wav', 'Wobble Bass', 'synth', '$custom_id', True, 48000, 2)] for e in events)" 20
# On screen: the synth's tile is filled with the new colour (at 55 % over the
# list's background).
tile=$(python3 -c "
c = $synth_after & 0xFFFFFF
background = (0x23, 0x23, 0x23)
parts = [(c >> 16) & 255, (c >> 8) & 255, c & 255]
print(''.join('%02x' % round(0.55 * p + 0.45 * b) for p, b in zip(parts, background)))")
e2e_wait_until "a tile in the new colour on screen (near #$tile)" '[ "$(e2e_pixels_near "$tile" 6)" -gt 3000 ]' 10
e2e_pass "the Synth colour and the custom type \"Wobble Bass\" saved on Confirm; the stem holding it listed as a synth in the new colour"
