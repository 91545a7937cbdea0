#!/usr/bin/env bash
# End to end: the system-wide hot keys grab their keys on a real X server
# (a virtual one) while a window of another program has the keyboard focus;
# xdotool presses them. The check itself is X11SystemHotKeysTest in the test
# program, which only runs inside this script; it leaves a screenshot of
# the display in the output folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tests=${1:-"$root/build/tests/app_tests"}
out=${2:-"$root/build/tests/end_to_end/system_hot_key_grab"}
for tool in Xvfb xdotool timeout dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup installs it)" >&2; exit 1; }
done
mkdir -p "$out"
# A display of its own (own_display ends it with the command), so that
# other roads' keys never reach this one; the whole run is bounded. The
# server does not reset when one case's last client leaves (the next case
# would find it resetting and fail to connect).
VELTO_X11_GRAB_TEST="$out" QT_QPA_PLATFORM=offscreen \
  timeout 120 "$root/tests/end_to_end/own_display" -screen 0 1024x768x24 -noreset -- dbus-run-session -- \
  "$tests" --gtest_filter='X11SystemHotKeysTest.*' --gtest_brief=1
[ -s "$out/system_hot_key_grab.png" ] || { echo "no screenshot was taken" >&2; exit 1; }
echo "the grabbed keys acted while another window had the focus"
