#!/usr/bin/env bash
# A screenshot the disk cannot take whole is a failed screenshot: the script exits 1 and says so,
# and no truncated picture is left under its name (nor a temporary file beside it). A full disk
# is simulated by a file-size limit of 64 KiB on the game's process; the same run without the
# limit saves a complete picture.
#
#   screenshot_full_disk.sh PATH/TO/mudlark OUTPUT_DIR
set -euo pipefail

BIN=$(readlink -f "$1")
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)
rm -rf "$OUT"
mkdir -p "$OUT"
source "$HERE/lib/xvfb.bash"

# Ends with a line the log can show, so the limit is what stops the picture, not the script.
cat >"$OUT/shot.mls" <<SCRIPT
wait 0.5
screenshot $OUT/shot.png
SCRIPT

# The picture is complete when it ends with the PNG end chunk.
complete_png() { python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); sys.exit(0 if d[:8]==b"\x89PNG\r\n\x1a\n" and d[-8:-4]==b"IEND" else 1)' "$1"; }

set +e
( trap '' XFSZ; ulimit -f 64; exec "$BIN" --level 1 --vehicle 0 --data-dir "$OUT/full" --script "$OUT/shot.mls" ) \
  >"$OUT/full.log" 2>&1
rc=$?
set -e
status=0
if [ "$rc" -ne 1 ]; then echo "screenshot_full_disk: exit $rc on a full disk, expected 1"; status=1; fi
grep -q "screenshot failed" "$OUT/full.log" || { echo "screenshot_full_disk: the failure is not reported"; status=1; }
if [ -e "$OUT/shot.png" ]; then echo "screenshot_full_disk: a picture of $(stat -c %s "$OUT/shot.png") bytes was left"; status=1; fi
if ls "$OUT"/shot.png.* >/dev/null 2>&1; then echo "screenshot_full_disk: a temporary file was left"; status=1; fi

"$BIN" --level 1 --vehicle 0 --data-dir "$OUT/room" --script "$OUT/shot.mls" >"$OUT/room.log" 2>&1 ||
  { echo "screenshot_full_disk: the run with room failed"; cat "$OUT/room.log"; status=1; }
complete_png "$OUT/shot.png" || { echo "screenshot_full_disk: the picture saved with room is not complete"; status=1; }

[ "$status" -eq 0 ] && echo "screenshot_full_disk: ok"
exit "$status"
