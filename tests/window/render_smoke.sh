#!/usr/bin/env bash
# Window smoke test: draws level 1 of the gameplay scene (and the renderer's own test scene) in a
# real window on a private Xvfb display at each quality level, and checks the pictures: not blank,
# sky at the top, ground in the lower half, the vehicle near the centre, the driving controls
# where the UI model lays them out; a platform without driving input is named once; and the ford of
# level 8 at Medium: its water and textured ground.
#
#   render_smoke.sh PATH/TO/mudlark OUTPUT_DIR
set -euo pipefail

BIN=$(readlink -f "$1")
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)
TESTS=$(dirname "$BIN")/tests/mudlark_tests
rm -rf "$OUT"
mkdir -p "$OUT"

source "$HERE/lib/xvfb.bash"

# 1. The window tests of the unit test binary, and the panels' lazy start (it needs a window): they
#    write their pictures into $OUT and check the colours themselves (sky, ground, vehicle, the gas
#    pedal at its laid-out place).
MUDLARK_SCREENSHOT_DIR="$OUT" "$TESTS" --gtest_filter='WindowRender.*:WindowGameplay.*:WindowVehicles.*:WindowSeeThrough.*:ImGuiLayerStart.*' --gtest_brief=1

# 2. The same pictures through the independent checker.
status=0
for picture in "$OUT"/quality_{0,1,2}.png "$OUT"/gameplay_quality_{0,1,2}.png; do
  python3 "$HERE/check_picture.py" "$picture" --controls || status=1
done

# 3. The game binary itself, windowed, as a player starts a level.
cat >"$OUT/smoke.mls" <<SCRIPT
wait 1
click Tutorial.TutorialOff
wait 0.5
screenshot $OUT/mudlark_objective.png
click GameManager.ObjectiveOk
wait 2
screenshot $OUT/mudlark_level1.png
SCRIPT
set +e
"$BIN" --level 1 --vehicle 0 --data-dir "$OUT/data" --script "$OUT/smoke.mls" >"$OUT/mudlark.log" 2>&1
rc=$?
set -e
if [ "$rc" -ne 0 ]; then
  echo "render_smoke: mudlark exited with $rc"
  cat "$OUT/mudlark.log"
  status=1
else
  python3 "$HERE/check_picture.py" "$OUT/mudlark_level1.png" --controls || status=1
fi
if grep -q "takes no driving input" "$OUT/mudlark.log"; then
  echo "render_smoke: the default platform drives, yet the window warned that it does not"
  status=1
fi

# 4. A platform without driving input: the window says so, once.
cat >"$OUT/desktop.mls" <<SCRIPT
wait 0.5
expect log "--platform desktop takes no driving input"
click Tutorial.TutorialOff
click GameManager.ObjectiveOk
wait 1
SCRIPT
set +e
"$BIN" --platform desktop --level 1 --vehicle 0 --data-dir "$OUT/data-desktop" --script "$OUT/desktop.mls" \
  >"$OUT/desktop.log" 2>&1
rc=$?
set -e
warnings=$(grep -c "takes no driving input" "$OUT/desktop.log" || true)
if [ "$rc" -ne 0 ] || [ "$warnings" -ne 1 ]; then
  echo "render_smoke: --platform desktop exited with $rc and warned $warnings times (once expected)"
  cat "$OUT/desktop.log"
  status=1
fi

# 5. Level 8 at Medium, driven by the autopilot to its first ford: water and textured ground.
echo "set pref Graphics 1" >"$OUT/medium.mls"
cat >"$OUT/ford.mls" <<SCRIPT
wait 1
click Tutorial.TutorialOff
wait 0.5
click GameManager.ObjectiveOk
autopilot on
wait 10
screenshot $OUT/mudlark_level8_ford.png
SCRIPT
set +e
"$BIN" --headless --data-dir "$OUT/data8" --script "$OUT/medium.mls" >"$OUT/mudlark8.log" 2>&1 &&
  "$BIN" --level 8 --vehicle 0 --data-dir "$OUT/data8" --script "$OUT/ford.mls" >>"$OUT/mudlark8.log" 2>&1
rc=$?
set -e
if [ "$rc" -ne 0 ]; then
  echo "render_smoke: mudlark (level 8) exited with $rc"
  cat "$OUT/mudlark8.log"
  status=1
else
  python3 "$HERE/check_picture.py" "$OUT/mudlark_level8_ford.png" --controls --ford || status=1
fi
exit $status
