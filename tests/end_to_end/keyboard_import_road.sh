#!/usr/bin/env bash
# End to end, the import by the keyboard alone: sign in by keys; Tab to
# "Import audio files" and Return opens the file dialog; in it the stems'
# folder is typed into the name field and Return goes there, Shift+Tab
# reaches the file list, Ctrl+A chooses every stem and Return takes them
# (Tab goes round the dialog without reaching the window behind it). The
# stems classify, the first new track's row has the keyboard (read by its
# track's name); Tab, never stopping on a control without a name, reaches
# "Import" in the bottom bar and Return imports them
# into the fake Pro Tools' open session. Every action is a key sent to the
# program's window; the accessibility tree only tells where the focus is and
# what a control shows.
source "$(dirname "$0")/lib.sh"
e2e_begin keyboard_import_road "$@"
source "$(dirname "$0")/keyboard_steps.sh"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null
# Only the three audio stems: Ctrl+A in the file list takes them all.
rm "$stems/Empty.wav" "$stems/Notes.wav"

e2e_prefs '{"isPreferencesSetTest": true}'
e2e_start
sign_in_by_keys
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30

# "Import audio files": Tab, then Return.
e2e_find "push button" "Import audio files" 30 >/dev/null
e2e_tab_to "push button" "Import audio files"
e2e_screenshot "$E2E_OUT/import-audio-files.png"
e2e_key Return
e2e_find text "File name:" >/dev/null
e2e_focused text "File name:" 5 || e2e_fail "the file dialog opened without the keyboard in its name field"

# The file dialog keeps the keyboard: Tab goes round its controls only.
tab_stays_off 12 "push button: Import audio files" "page tab: Import" "page tab: Export" \
  "push button: Import settings" "check box: Routing"
e2e_tab_to text "File name:" 20

# The folder, typed, and Return: the dialog lists the stems.
e2e_type_keys "$stems/"
e2e_key Return
for name in Kick_In.wav Snare_Top.wav Bass_DI.aiff; do e2e_find "table cell" "$name" >/dev/null; done
# Shift+Tab to the file list, Ctrl+A takes every stem, the name field shows
# them; Return in the list opens them.
e2e_key shift+Tab
e2e_focused tree "Files" 5 || e2e_fail "Shift+Tab from the name field did not reach the file list"
e2e_key ctrl+a
e2e_wait_until "the name field holding the three stems" \
  '[ "$(e2e_atspi text text "File name:" --seconds 2 2>/dev/null)" = "\"Bass_DI.aiff\" \"Kick_In.wav\" \"Snare_Top.wav\"" ]' 10
e2e_screenshot "$E2E_OUT/file-dialog.png"
e2e_key Return
e2e_gone text "File name:"

e2e_wait_log "*** All instruments have been processed ***" 30
# "Import audio files" went with the empty screen: the first new track's
# row has the keyboard, read by its track's name.
first=$(focus_lands_on "list item: (Bass|Kick|Snare)" "after the file dialog took the stems") || exit 1
first=${first#list item: }
e2e_screenshot "$E2E_OUT/track-row-focus.png"
# Down goes to the row shown under it and Up back (from the lowest row: Up,
# then Down); the list itself is no stop of its own.
shown=$(for name in Bass Kick Snare; do echo "$(e2e_find "list item" "$name" | cut -d' ' -f2) $name"; done |
  sort -n | cut -d' ' -f2)
below=$(printf '%s\n' $shown | grep -A1 -xF "$first" | sed -n 2p)
above=$(printf '%s\n' $shown | grep -B1 -xF "$first" | sed -n 1p)
if [ -n "$below" ]; then
  e2e_key Down
  focus_lands_on "list item: $below" "after Down on the row \"$first\"" >/dev/null
  e2e_key Up
else
  e2e_key Up
  focus_lands_on "list item: $above" "after Up on the row \"$first\"" >/dev/null
  e2e_key Down
fi
focus_lands_on "list item: $first" "after going back to the row \"$first\"" >/dev/null
# "Import" in the bottom bar: Tab, then Return. On the way the focus is
# never on the list itself ("Tracks") or on a row without a name.
for _ in $(seq 1 "$(e2e_limit 60)"); do
  e2e_focused "push button" "Import" && break
  focused=$(e2e_atspi focused --seconds 2 2>/dev/null || true)
  case "$focused" in
    *": Tracks"|"list item: "|*": ") e2e_fail "Tab stopped on a control without a name of its own: ${focused}" ;;
  esac
  e2e_key Tab
done
e2e_tab_to "push button" "Import" 3
e2e_screenshot "$E2E_OUT/import.png"
e2e_key Return
e2e_wait_log 'Batch import session "Velto Demo" completed' 120
e2e_keep_pro_tools_state
e2e_pro_tools_holds "sorted(t['clips'][0] for t in open['tracks'] if t['id'].startswith('fake-track-')) == ['Bass_DI', 'Kick_In', 'Snare_Top']" \
  || e2e_fail "the stems did not go in once each: $(cat "$E2E_OUT/pro_tools_state.json")"
e2e_pass "signed in, chose three stems in the file dialog and imported them into the session with the keyboard alone"
