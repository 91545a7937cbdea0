#!/usr/bin/env bash
# End to end, the print queue: two Pro Tools sessions' prints go into the
# export queue ("Add to queue" in the print settings, then the second
# session opened through the chooser), the first session is recalled from
# the export queue panel and given one more print, and "Print queue" of the
# panel bounces both sessions: the fake Pro Tools writes every print into
# its session's "Bounced Files" and the fake upload service receives them.
source "$(dirname "$0")/lib.sh"
e2e_begin print_queue_road "$@"

source "$(dirname "$0")/print_steps.sh"
received="$E2E_WORK/stand-ins/zarido-received"

# The export queue panel under the top bar: the chevron unfolds its rows;
# the first row's recall button opens that session again on the export
# screen, with its print.
recall_the_first_session() {
  e2e_press "push button" "Show the queued sessions"
  e2e_find "push button" "Run again: Velto Demo B" >/dev/null
  e2e_screenshot "$E2E_OUT/queue-panel.png"
  e2e_press "push button" "Run again: Velto Demo"
  e2e_wait_pro_tools "open['name'] == 'Velto Demo'" 30
  e2e_wait_log "DEBUG RECALL: After opening session" 30
  e2e_find "push button" "Edit Rhythm" 30 >/dev/null
  e2e_screenshot "$E2E_OUT/recalled.png"
}

# "Print queue" of the panel: the open session joins the queue again, the
# bounce page bounces every queued session.
print_the_queue() {
  e2e_press "push button" "Print queue"
  e2e_wait_log "completed Zarido upload for Groove" 120
  e2e_wait_log "completed Zarido upload for Piano" 120
  e2e_screenshot "$E2E_OUT/bounced.png"
}

check_the_bounces() {
  local name file
  for name in Rhythm Groove; do
    file="$(dirname "$first")/Bounced Files/$name.wav"
    [ -s "$file" ] || e2e_fail "the first session has no bounce $file"
    cmp -s "$file" "$received/$name.wav" || e2e_fail "the upload service did not receive $name.wav as bounced"
  done
  file="$(dirname "$second")/Bounced Files/Piano.wav"
  [ -s "$file" ] || e2e_fail "the second session has no bounce $file"
  cmp -s "$file" "$received/Piano.wav" || e2e_fail "the upload service did not receive Piano.wav as bounced"
  [ "$(log_count "completed Zarido upload for Rhythm")" = 1 ] || e2e_fail "Rhythm was not uploaded exactly once"
}

set_up_the_sessions
start_on_the_export_screen
press_print_key_elsewhere 1 Rhythm
add_to_queue_with_the_upload_project library
open_the_second_session_from_the_chooser
refresh_the_changed_session
press_print_key_elsewhere 2 Piano
add_to_queue_with_the_upload_project
close_the_chooser "Velto Demo B"
recall_the_first_session
press_print_key_elsewhere 3 Groove
print_the_queue
check_the_bounces
e2e_pass "two sessions' prints queued, the first recalled and given another print, and the whole queue bounced and uploaded"
