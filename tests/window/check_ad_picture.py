#!/usr/bin/env python3
"""Checks a screenshot of an ad panel (PNG, 8-bit RGB or RGBA) without extra packages.

  check_ad_picture.py FILE interstitial|rewarded|banner-top

Fails (exit 1, one line per problem) unless the picture shows
  - interstitial / rewarded: the full-screen panel, its gold "AD" badge at the top left and the
    house ad's headline (light text) in the middle; rewarded also its gold progress bar at the
    bottom, part filled;
  - banner-top: the banner strip across the top centre with its gold badge, and below it the
    level's clock panel moved clear of the strip.
"""
import sys

from check_picture import mean, read_png, spread


def gold(colour):
    return colour[0] > 190 and colour[1] > 140 and colour[2] < 110


def main():
    path, kind = sys.argv[1], sys.argv[2]
    picture = read_png(path)
    problems = []
    if kind in ("interstitial", "rewarded"):
        badge = mean(picture, 0.04, 0.04, 0.19, 0.08)
        if not gold(badge):
            problems.append("no gold AD badge at the top left (mean %s)" % [round(v) for v in badge])
        if spread(picture, 0.36, 0.28, 0.66, 0.40) < 30:
            problems.append("no headline in the middle of the panel")
        if kind == "rewarded":
            done = mean(picture, 0.155, 0.885, 0.17, 0.895)
            if not gold(done):
                problems.append("the progress bar has not started filling (mean %s)" % [round(v) for v in done])
    elif kind == "banner-top":
        badge = mean(picture, 0.71, 0.02, 0.73, 0.03)
        if not gold(badge):
            problems.append("no banner badge at the top (mean %s)" % [round(v) for v in badge])
        if spread(picture, 0.26, 0.0, 0.74, 0.13) < 20:
            problems.append("no banner strip across the top centre")
        clock = mean(picture, 0.44, 0.17, 0.56, 0.23)
        if max(clock) > 90:
            problems.append("the level clock is not below the banner (mean %s)" % [round(v) for v in clock])
    else:
        problems.append("unknown kind " + kind)
    for p in problems:
        print("%s: %s" % (path, p))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
