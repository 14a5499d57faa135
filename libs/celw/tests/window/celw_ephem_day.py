#!/usr/bin/env python3
"""Rise and set instants from PyEphem around a day, for the dialog tests.

Arguments: triples of latitude and longitude in degrees and a start time in
seconds since 1970. For each triple, four lines "<kind> <index> t t ...":
every sunrise, sunset, moonrise and moonset (in seconds since 1970) from a
day before the start to two days after it. The sun's centre counts as up at
-0:51 (refraction and semi-diameter), the moon's at minus its horizontal
parallax (the geocentric horizon), no air pressure.
"""
import math
import sys

import ephem

UNIX = float(ephem.Date("1970/01/01 00:00:00"))


def unix(d):
    return (float(d) - UNIX) * 86400.0


def edate(s):
    return ephem.Date(UNIX + s / 86400.0)


def events(lat, lon, start, body, horizon, rising):
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lon)
    o.elevation = 0
    o.pressure = 0
    found = []
    t = start - 86400
    while t < start + 2 * 86400:
        o.date = edate(t)
        o.horizon = horizon(o)
        try:
            fn = o.next_rising if rising else o.next_setting
            e = unix(fn(body, use_center=True))
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            t += 6 * 3600
            continue
        if e >= start + 2 * 86400:
            break
        found.append(e)
        t = e + 60
    return found


def sun_horizon(o):
    return "-0:51"


def moon_horizon(o):
    m = ephem.Moon(o)
    return -math.asin(6378.137 / (m.earth_distance * 149597870.7))


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) % 3 != 0 or not args:
        sys.exit("usage: celw_ephem_day.py lat lon start [lat lon start ...]")
    for i in range(0, len(args), 3):
        lat, lon, start = float(args[i]), float(args[i + 1]), float(args[i + 2])
        for kind, body, horizon, rising in (("sunrise", ephem.Sun(), sun_horizon, True),
                                            ("sunset", ephem.Sun(), sun_horizon, False),
                                            ("moonrise", ephem.Moon(), moon_horizon, True),
                                            ("moonset", ephem.Moon(), moon_horizon, False)):
            print(kind, i // 3, " ".join("%.1f" % e for e in events(lat, lon, start, body, horizon, rising)))
