# Sourced by the window tests: starts a private Xvfb on a free display number, exports DISPLAY,
# and stops it when the test exits. Needs OUT (the test's output folder) set first.
# Xvfb picks the number itself (-displayfd) and writes it once it listens: two tests starting
# at once could otherwise both see a number free and share one server, which the first to finish
# then takes away from the other.
rm -f "$OUT/xvfb.display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$OUT/xvfb.display" >"$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
DISPLAY_NUMBER=""
for _ in $(seq 100); do
  DISPLAY_NUMBER=$(tr -dc '0-9' <"$OUT/xvfb.display" 2>/dev/null || true)
  [ -n "$DISPLAY_NUMBER" ] && [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break
  DISPLAY_NUMBER=""
  sleep 0.1
done
[ -n "$DISPLAY_NUMBER" ] || { echo "Xvfb did not start"; cat "$OUT/xvfb.log"; exit 1; }
export DISPLAY=":$DISPLAY_NUMBER"
