#!/usr/bin/env bash
# End to end, the export queue with two sessions of one name in different
# folders: "Song" in A and "Song" in B each queued with a print. Opening the
# first one again lands Pro Tools on the second (as a same-named session
# picked up elsewhere would). "Print queue": the first session's card reads
# "Failed" and the fake Pro Tools bounced nothing for it; the second
# session's print is bounced into its own folder.
source "$(dirname "$0")/lib.sh"
e2e_begin same_name_queue_road "$@"

sessions="$E2E_WORK/sessions"
first="$sessions/A/Song/Song.ptx"
second="$sessions/B/Song/Song.ptx"
first_name=Song
second_name=Song
source "$(dirname "$0")/print_steps.sh"

print_the_queue() {
  e2e_press "push button" "Print queue"
  e2e_find "push button" "Song, Failed*" 120 >/dev/null
  e2e_find "push button" "Song, Completed*" 120 >/dev/null
  e2e_screenshot "$E2E_OUT/bounced.png"
}

check_the_bounces() {
  local piano="$(dirname "$second")/Bounced Files/Piano.wav"
  [ -s "$piano" ] || e2e_fail "the second session has no bounce $piano"
  if find "$sessions" -name 'Rhythm*' | grep -q .; then
    e2e_fail "the first session's print was bounced: $(find "$sessions" -name 'Rhythm*')"
  fi
  e2e_pro_tools_holds "all(s['path'] != '$first' or not s.get('bounces') for s in [open] + sessions['others'])" ||
    e2e_fail "the fake Pro Tools bounced something for the first session"
  e2e_pro_tools_holds "sum(len(s.get('bounces', [])) for s in [open] + sessions['others']) == 1" ||
    e2e_fail "the fake Pro Tools bounced more than the second session's one print"
  e2e_pro_tools_holds "open['path'] == '$second'" || e2e_fail "Pro Tools does not show the second session"
  [ "$(log_count "The session could not be opened: Pro Tools shows \"Song\" ($second)")" -ge 1 ] ||
    e2e_fail "the log does not say why the first session failed"
}

# Opening the first session again lands Pro Tools on the second.
set_up_the_sessions '{}' "{\"lands_on\": \"$second\"}"
start_on_the_export_screen
press_print_key_elsewhere 1 Rhythm
add_to_queue_with_the_upload_project
open_the_second_session_from_the_chooser
refresh_the_changed_session
press_print_key_elsewhere 2 Piano
add_to_queue_with_the_upload_project
close_the_chooser "$second_name"
print_the_queue
check_the_bounces
e2e_pass "of two queued sessions named Song, the one whose open landed on the other failed and nothing was bounced for it"
