#!/usr/bin/env bash
# End to end: starts the program as scripts/run does, development stand-ins
# included, under a virtual display; types the development account (the one
# the README gives) into the real sign-in form and waits until the shell is
# on screen (the analytics stand-in receives the shell's screen view). Then
# ends the program and checks that the stand-ins went with it.
# Every wait is bounded; whatever way it ends, everything it started is
# stopped (the program and its stand-ins run in a process group of their own).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/velto-e2e.XXXXXX")
finish() {
  rm -rf "$work"
}
trap finish EXIT

for tool in xvfb-run xdotool setsid; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup installs it)" >&2; exit 1; }
done

mkdir -p "$work/home" "$work/logs"
cat >"$work/session.sh" <<'INNER'
#!/usr/bin/env bash
# Inside the virtual display: the program with its stand-ins, then the form.
set -euo pipefail
root=$1 work=$2
cd "$root"
HOME="$work/home" VELTO_STAND_IN_LOGS="$work/logs" QT_QPA_PLATFORM=xcb \
  setsid scripts/run >"$work/run.out" 2>&1 &
run=$!
# setsid started scripts/run as the leader of a new process group.
stop_all() {
  if kill -0 "$run" 2>/dev/null; then
    kill -TERM -- "-$run" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
  fi
  kill -KILL -- "-$run" 2>/dev/null || true
}
trap stop_all EXIT
fail() {
  echo "$1" >&2
  echo "--- scripts/run:" >&2; cat "$work/run.out" >&2 || true
  echo "--- program log:" >&2; cat "$work"/home/Library/Logs/Velto/*.log >&2 || true
  exit 1
}

window=""
for _ in $(seq 1 1200); do
  window=$(xdotool search --onlyvisible --name '^Velto$' 2>/dev/null | head -n1 || true)
  if [ -n "$window" ] && grep -qs "access true" "$work"/home/Library/Logs/Velto/*.log; then break; fi
  window=""
  kill -0 "$run" 2>/dev/null || fail "the program ended early"
  sleep 0.1
done
[ -n "$window" ] || fail "no window with the sign-in form"
sleep 1
pid=$(xdotool getwindowpid "$window")
xdotool windowfocus --sync "$window" || true
# The e-mail box has the keyboard focus when the form comes up.
xdotool type --delay 20 "dev@velto.local"
xdotool key Tab
xdotool type --delay 20 "velto-dev-password"
xdotool key Return
reached=no
for _ in $(seq 1 300); do
  if grep -q 'screen_name[^A-Za-z]*AppShell' "$work/logs/analytics.jsonl" 2>/dev/null; then reached=yes; break; fi
  sleep 0.1
done
[ "$reached" = yes ] || fail "the shell was not reached"

# Ending the program ends scripts/run, which stops the stand-ins.
kill "$pid"
for _ in $(seq 1 100); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
kill -0 "$run" 2>/dev/null && fail "scripts/run did not end with the program"
for port in 54321 54322 64183 64185 31416; do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then fail "a stand-in still listens on $port"; fi
done
echo "signed in and reached the shell"
INNER
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/session.sh" "$root" "$work"
