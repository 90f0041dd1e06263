#!/usr/bin/env python3
"""Writes core/rules/SolarTermTable.inc: the day of every solar term (节气),
1900 to 2100, in Beijing time.

Term k (0 小寒 ... 23 冬至) begins when the Sun's apparent geocentric ecliptic
longitude of date reaches 285° + 15°·k. The Sun comes from PyEphem (Debian
package python3-ephem): VSOP87 with ΔT, its g_ra/g_dec being the apparent
position of date (light time, aberration and nutation included). PyEphem's
own ephem.Ecliptic(body) takes the astrometric position instead (no
aberration, no nutation: up to 40″, some 5 to 16 minutes of the Sun's motion,
off, and 28 years of the table a day wrong); so the longitude is taken here
from the apparent right ascension and declination with the true obliquity (IAU 1980 mean obliquity plus the main terms of the nutation in
obliquity, good to 0.1″, two seconds of the Sun's motion; for the Sun, whose
latitude is near 0, the longitude hardly depends on it). Checked: the apparent
position matches Meeus' worked example (Astronomical Algorithms, ex. 25.b,
1992-10-13 0h TD: 13h13m30.75s, −7°47′01.8″), the March equinox of 2024 comes
out at 03:06:17 UTC, and 芒种 2026, 芒种 2030, 立夏 2035 and 立秋 2035 at
23:48, 22:44, 23:54 and 23:54 Beijing time, as published.

Each instant is found to well under a second by stepping on the Sun's
actual speed, starting from the previous term's instant, then moved to
Beijing time (UTC+8) and its date taken. Every term falls in a fixed month
(two a month, 小寒 and 大寒 in January), which the tool checks, so the table
keeps only the day of the month.

    generate.py [OUTPUT]          the table (standard output without OUTPUT)
    generate.py --times FIRST LAST  the instants in Beijing time, to check
                                    against a published table
"""

import math
import sys

import ephem

FIRST_YEAR = 1900
LAST_YEAR = 2100
TERMS = 24
BEIJING = 8 * ephem.hour
# The Sun's mean motion, degrees a day: only the first step uses it.
MEAN_MOTION = 360.0 / 365.2422


def true_obliquity(date):
    """The obliquity of the ecliptic of date, mean plus nutation, in radians."""
    t = (ephem.julian_date(date) - 2451545.0) / 36525.0
    mean = 84381.448 - 46.8150 * t - 0.00059 * t * t + 0.001813 * t * t * t
    node = math.radians(125.04452 - 1934.136261 * t)
    sun = math.radians(280.4665 + 36000.7698 * t)
    moon = math.radians(218.3165 + 481267.8813 * t)
    nutation = (9.20 * math.cos(node) + 0.57 * math.cos(2 * sun) + 0.10 * math.cos(2 * moon)
                - 0.09 * math.cos(2 * node))
    return math.radians((mean + nutation) / 3600.0)


def apparent_longitude(date):
    """The Sun's apparent geocentric ecliptic longitude of date, in degrees."""
    sun = ephem.Sun(date)
    ra, dec = float(sun.g_ra), float(sun.g_dec)
    eps = true_obliquity(date)
    lon = math.atan2(math.sin(ra) * math.cos(eps) + math.tan(dec) * math.sin(eps), math.cos(ra))
    return math.degrees(lon) % 360.0


def behind(target, lon):
    """How far the Sun still has to go to reach target, in (-180, 180] degrees."""
    return (target - lon + 180.0) % 360.0 - 180.0


def instant_of(target, guess):
    """The UT instant (an ephem date number) at which the apparent longitude is target."""
    date = guess
    speed = MEAN_MOTION
    lon = apparent_longitude(date)
    for _ in range(20):
        step = behind(target, lon) / speed
        date += step
        if abs(step) < 1e-7:  # under 0.01 s
            return date
        new_lon = apparent_longitude(date)
        moved = behind(new_lon, lon)
        if abs(moved) > 1e-9:
            speed = moved / step
        lon = new_lon
    raise RuntimeError(f"no convergence at longitude {target}")


def term_instants():
    """(year, term, Beijing-time ephem date) for every term, 1900 to 2100."""
    # 小寒 1900 is near 6 January; each later search starts from the one before.
    guess = float(ephem.Date("1900/1/6"))
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        for term in range(TERMS):
            target = (285.0 + 15.0 * term) % 360.0
            instant = instant_of(target, guess)
            yield year, term, ephem.Date(instant + BEIJING)
            guess = instant + 15.0 * 365.2422 / 360.0


def beijing_days():
    """{year: [24 days of the month]}, checking that term k falls in month k // 2 + 1."""
    days = {}
    for year, term, beijing in term_instants():
        y, month, day = beijing.tuple()[:3]
        if y != year or month != term // 2 + 1:
            raise RuntimeError(f"term {term} of {year} fell on {y}-{month}-{int(day)}")
        days.setdefault(year, []).append(int(day))
    return days


def table_text(days):
    lines = [
        "// The day of the month on which each solar term begins in Beijing time (UTC+8),",
        f"// {FIRST_YEAR} to {LAST_YEAR}; term k (0 小寒 ... 23 冬至) is in month k / 2 + 1.",
        "// Written by tools/solarterms/generate.py; do not edit, run it again.",
        "",
    ]
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        lines.append("{{" + ", ".join(str(d) for d in days[year]) + "}}, // " + str(year))
    return "\n".join(lines) + "\n"


def print_times(first, last):
    for year, term, beijing in term_instants():
        if first <= year <= last:
            y, mo, d, h, mi, s = beijing.tuple()
            print(f"{y:04d}-{mo:02d}-{d:02d} {h:02d}:{mi:02d}:{int(s):02d} {term}")
        elif year > last:
            break


def main(argv):
    if len(argv) == 4 and argv[1] == "--times":
        print_times(int(argv[2]), int(argv[3]))
        return 0
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print(__doc__, file=sys.stderr)
        return 2
    text = table_text(beijing_days())
    if len(argv) == 2:
        with open(argv[1], "w", encoding="utf-8") as out:
            out.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
