#!/usr/bin/env bash
# End to end, a queued session that cannot be opened: the open session is
# put in the queue with "Add to queue", a second session is opened and
# Import runs the queue. The fake Pro Tools refuses to open the first
# session again: its row shows the failure, not "Completed", and the second
# session is imported.
source "$(dirname "$0")/lib.sh"
e2e_begin import_queue_failure_road "$@"

stems="$E2E_WORK/stems"
python3 tests/end_to_end/make_stems.py "$stems" >/dev/null

sessions="$E2E_WORK/sessions"
first="$sessions/Velto Demo/Velto Demo.ptx"
second="$sessions/Velto Demo B/Velto Demo B.ptx"
mkdir -p "$(dirname "$first")" "$(dirname "$second")"
: >"$first"
: >"$second"
python3 - "$first" "$second" >"$sessions/sessions.json" <<'PY'
import json, sys
def session(path, name, tracks):
    return {"open": True, "name": name, "path": path, "sample_rate": "SR_48000", "bit_depth": "Bit24",
            "hardware_outputs": ["Out 1-2"], "buses": ["Out 1-2"],
            "tracks": [{"id": f"{name}-{i}", "name": t, "clips": [t], "output": "Out 1-2"}
                       for i, t in enumerate(tracks)]}
first = session(sys.argv[1], "Velto Demo", ["Lead Vocal"])
first["open_error"] = "The session file is damaged"
print(json.dumps({"open": first, "others": [session(sys.argv[2], "Velto Demo B", ["Piano"])]}))
PY
export VELTO_DEMO_SESSIONS="$sessions/sessions.json"

e2e_prefs '{"isPreferencesSetTest": true}'
e2e_start
e2e_sign_in
e2e_wait_log "Open Pro Tools session: Velto Demo" 30
e2e_wait_log "Server is running" 30
e2e_pause 1
e2e_window_size

# The first session's stems, into the queue.
e2e_pick_files "$stems" '"Kick_In.wav"'
e2e_wait_log "*** All instruments have been processed ***" 30
e2e_pause 2
e2e_click $(( E2E_WIDTH - 186 )) $(( E2E_HEIGHT - 44 ))
e2e_pause 3

# The chooser asks for the next session: "Open existing session", the
# second session's file; its tile takes it.
e2e_click 333 472
e2e_focus_file_dialog
e2e_type "$second"
e2e_key Return
e2e_wait_pro_tools "open['name'] == 'Velto Demo B'" 20
e2e_wait_log "DEBUG SESSION CHANGE: real session path change detected" 30
e2e_pause 3
e2e_click 358 384
e2e_pause 1

e2e_pick_files "$stems" '"Bass_DI.aiff"'
for _ in $(seq 1 150); do
  [ "$(cat $(e2e_log_files) /dev/null | grep -cF '*** All instruments have been processed ***')" -ge 2 ] && break
  e2e_pause 0.2
done
e2e_pause 2
e2e_click $(( E2E_WIDTH - 78 )) $(( E2E_HEIGHT - 44 ))

e2e_wait_log 'Batch import session "Velto Demo" failed: ' 120
e2e_wait_log 'Batch import session "Velto Demo B" completed' 120
e2e_pause 1
cp "$E2E_WORK/stand-ins/pro_tools_state.json" "$E2E_OUT/pro_tools_state.json"
cp $(e2e_log_files) "$E2E_OUT/program.log" 2>/dev/null || true
if grep -qsF 'Batch import session "Velto Demo" completed' $(e2e_log_files) /dev/null; then
  e2e_fail "the session that could not be opened was counted completed"
fi
# Nothing of the first session's went into the second one.
e2e_pro_tools_holds "sorted(t['clips'][0] for t in open['tracks'] if t['id'].startswith('fake-track-')) == ['Bass_DI']" \
  || e2e_fail "the second session holds other tracks than its own: $(cat "$E2E_OUT/pro_tools_state.json")"
e2e_pass "the session Pro Tools could not open is shown failed, not completed; the next one was imported"
