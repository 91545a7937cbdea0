#!/usr/bin/env bash
# End to end with the keyboard alone: start the program with the development
# stand-ins, sign in by Tab, typing, Space on "Remember me" and Return on
# "Login"; reach the side bar's "Export" with Tab and open it with Return;
# open the print editor on the demo session with Return on "Create custom
# print", reach a track's box with Tab and tick it with Space, and create
# the print with Return on "Create print" (the new print's row then has the
# keyboard); open the print settings with Return on "Set parameters" (the
# keyboard starts in the first field; Tab goes round the dialog without
# reaching the screen behind it) and bounce the print with Return on
# "Print". Every
# action is a key sent to the program's window; the accessibility tree only
# tells where the focus is and what a control shows.
source "$(dirname "$0")/lib.sh"
e2e_begin keyboard_road "$@"
source "$(dirname "$0")/keyboard_steps.sh"
e2e_demo_session
e2e_prefs '{"isPreferencesSetTest": true}'
e2e_start

sign_in_by_keys
e2e_wait_log "Open Pro Tools session: Velto Demo" 30

# The side bar's "Export".
e2e_tab_to "page tab" "Export"
e2e_key Return
e2e_wait_state "page tab" "Export" checked 20
e2e_wait_log "Getting outputs export" 30

# "Create custom print": it answers once the session's tracks and routing
# are read, so Return is pressed again until the editor opens.
e2e_tab_to "push button" "Create custom print"
opened=""
for _ in $(seq 1 "$(e2e_limit 30)"); do
  e2e_key Return
  for _ in $(seq 1 10); do
    if grep -qsF "newPrint: Print 1" $(e2e_log_files) /dev/null; then opened=1; break; fi
    sleep 0.1
  done
  [ -n "$opened" ] && break
done
[ -n "$opened" ] || e2e_fail "Return on \"Create custom print\" did not open the print editor"

# The editor: a track's box reached with Tab and ticked with Space. Tab
# stays in the editor: it never reaches the side bar behind it.
e2e_find "push button" "Create print" >/dev/null
e2e_tab_to "check box" "Snare" 60
e2e_key space
e2e_wait_state "check box" "Snare" checked 10
e2e_focused "check box" "Snare" 3 || e2e_fail "the ticked box lost the focus"
for _ in $(seq 1 30); do
  e2e_key Tab
  if e2e_focused "page tab" "Export" 0.2 || e2e_focused "page tab" "Import" 0.2; then
    e2e_fail "Tab left the print editor for the side bar"
  fi
done
e2e_screenshot "$E2E_OUT/print-editor.png"
e2e_tab_to "push button" "Create print" 60
e2e_key Return
e2e_gone "push button" "Create print"
e2e_find "*" "1 track" >/dev/null
# The button that opened the editor went with the empty list: the new
# print's row has the keyboard, at its first control.
focus_lands_on "push button: Unfold Print 1" "after \"Create print\"" >/dev/null

# "Set parameters" in the prints' footer opens the print settings; the
# dialog keeps the keyboard; "Print" bounces the print.
e2e_tab_to "push button" "Set parameters" 60
e2e_key Return
e2e_find "push button" "Print" 30 >/dev/null
# The dialog opens with the keyboard in its first field.
focus_lands_on "text: File name" "when the print settings opened" >/dev/null
tab_stays_off 20 "push button: Set parameters" "push button: Create custom print" "page tab: Export" \
  "page tab: Import" "push button: Export settings"
e2e_tab_to "push button" "Print" 40
e2e_screenshot "$E2E_OUT/print-settings.png"
e2e_key Return
e2e_wait_log "Bouncing Print 1" 60
e2e_wait_log "Printing ended" 60
[ -s "$E2E_SESSION_DIR/Bounced Files/Print 1.wav" ] || e2e_fail "the fake Pro Tools wrote no bounce of Print 1"
e2e_pass "signed in, opened Export, created a print in the print editor and bounced it with the keyboard alone"
