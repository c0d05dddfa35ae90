#!/usr/bin/env bash
# Window test of the ads as a player sees them: an interstitial and a rewarded video on the ad
# test scene, and the banner at the top of a level with the level's clock kept clear of it; each
# picture checked by check_ad_picture.py.
#
#   ads_panels.sh PATH/TO/mudlark OUTPUT_DIR
set -euo pipefail

BIN=$(readlink -f "$1")
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)
rm -rf "$OUT"
mkdir -p "$OUT"

source "$HERE/lib/xvfb.bash"

echo '{"AdsAmount": 1}' >"$OUT/banners_on.json"

cat >"$OUT/full_screen.mls" <<SCRIPT
wait 1
ads 0 fill on
ads 1 fill on
ads 2 fill on
ads 3 fill on
frames 2
click TestCalling.MainMenu_Ads
wait 2.5
expect ad showing interstitial
screenshot $OUT/ad_interstitial.png
ads close
frames 5
click TestCalling.FreeCash
wait 4
expect ad showing rewarded
screenshot $OUT/ad_rewarded.png
SCRIPT

cat >"$OUT/banner.mls" <<SCRIPT
wait 1
click Tutorial.TutorialOff
wait 0.5
ads 0 fill on
click GameManager.ObjectiveOk
wait 1.5
expect ad showing banner
screenshot $OUT/ad_banner_top.png
SCRIPT

status=0
run() {
  local name=$1
  shift
  set +e
  "$BIN" --data-dir "$OUT/data-$name" "$@" >"$OUT/$name.log" 2>&1
  local rc=$?
  set -e
  if [ "$rc" -ne 0 ]; then
    echo "ads_panels: the $name run exited with $rc"
    tail -20 "$OUT/$name.log"
    status=1
  fi
}
run full_screen --scene Test --script "$OUT/full_screen.mls"
run banner --level 1 --vehicle 0 --remote-settings "$OUT/banners_on.json" --script "$OUT/banner.mls"

for check in ad_interstitial.png:interstitial ad_rewarded.png:rewarded ad_banner_top.png:banner-top; do
  picture="$OUT/${check%%:*}"
  if [ -f "$picture" ]; then
    python3 "$HERE/check_ad_picture.py" "$picture" "${check##*:}" || status=1
  else
    echo "ads_panels: $picture was not taken"
    status=1
  fi
done
exit $status
