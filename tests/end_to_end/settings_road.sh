#!/usr/bin/env bash
# End to end, the settings road: sign in, open the settings page from the
# top bar's "Import settings", give the Synth category another colour, add
# a custom instrument type "Wobble Bass" to it, Confirm; then pick a stem
# whose name holds the custom type's words and one that the classifier
# knows: the first is listed as a "Wobble Bass" synth in the new colour with
# its own facts, the second keeps its category and colour. The saved
# preferences hold the new colour and the custom type. Positions inside the
# window are those of its fixed start size.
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
e2e_pause 1
synth_before=$(saved "synth.get('color')")
[ "$synth_before" != None ] || e2e_fail "the categories were not stored at the start"
# "Import settings" at the top bar's left.
e2e_click 150 22
e2e_pause 2
# The Synth row's colour: the swatches unfold below it.
e2e_click 265 416
e2e_pause 1
# An orange of the first line; the swatches fold again.
e2e_click 316 451
e2e_pause 1
# The Synth row's instruments: the custom instrument types dialog (460 x
# 560, centred in the window).
e2e_click 336 417
e2e_pause 1
# The dialog's "Custom" tab.
e2e_click 372 219
e2e_pause 1
# "Add New": a ticked "Custom 1" whose name box has the focus, all selected.
e2e_click 220 286
e2e_pause 1
e2e_type "Wobble Bass"
e2e_key Return
e2e_pause 0.5
# Save, then the page's Confirm.
e2e_click 563 663
e2e_pause 1
e2e_click 708 791
for _ in $(seq 1 50); do
  [ "$(saved "synth.get('color') != $synth_before")" = True ] && break
  e2e_pause 0.1
done
synth_after=$(saved "synth.get('color')")
[ "$synth_after" != "$synth_before" ] || e2e_fail "Confirm did not store the new Synth colour"
[ "$(saved "[t.get('name') for t in synth.get('types', []) if t.get('isCustom')] == ['Wobble Bass']")" = True ] ||
  e2e_fail "the Synth category was not stored with its custom type: $(saved "synth.get('types')")"
[ "$(saved "[t.get('name') for t in custom] == ['Wobble Bass']")" = True ] ||
  e2e_fail "the custom types were not stored: $(saved custom)"
custom_id=$(saved "custom[0]['id']")
e2e_pause 1

# The stems through the program's file dialog, as on the import road.
e2e_pick_files "$stems" '"Wobble_Bass_Drop.wav" "Kick_In.wav"'

e2e_wait_log "*** All instruments have been processed ***" 30
# The stem holding the custom type's words is a synth in the new colour, of
# that type, with its own facts; the kick keeps its category's colour.
e2e_wait_event "any(e.get('event') == 'import_drag' and sorted((t['oldName'], t['name'], t['type'], t['instrumentType'], t['color'] == $synth_after, t['info'].get('sample_rate'), t['info'].get('channels')) for t in e['properties']['tracks']) == [('Kick_In.wav', 'Kick', 'drums', 'kick', False, 44100, 1), ('Wobble_Bass_Drop.wav', 'Wobble Bass', 'synth', '$custom_id', True, 48000, 2)] for e in events)" 20
e2e_pause 1
# On screen: the synth's tile is filled with the new colour (at 55 % over the
# list's background).
tile=$(python3 -c "
c = $synth_after & 0xFFFFFF
background = (0x23, 0x23, 0x23)
parts = [(c >> 16) & 255, (c >> 8) & 255, c & 255]
print(''.join('%02x' % round(0.55 * p + 0.45 * b) for p, b in zip(parts, background)))")
filled=$(e2e_pixels_near "$tile" 6)
[ "$filled" -gt 3000 ] || e2e_fail "no tile in the new colour on screen ($filled pixels near #$tile)"
e2e_pass "the Synth colour and the custom type \"Wobble Bass\" saved on Confirm; the stem holding it listed as a synth in the new colour"
