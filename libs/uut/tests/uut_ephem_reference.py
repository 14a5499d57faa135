#!/usr/bin/env python3
"""Reference values of the sun and moon tests, computed with PyEphem.

Times are seconds since 1989-12-31 00:00 UTC (fractions kept), angles
degrees. One section a run: sun, sunriseset, sunwest, moon, moonriseset, phases,
elongation, sweepsun, sweepmoon (and midnight, which reads their output). Every line is a tag and numbers separated by blanks; a missing
event is written as "-".
"""
import math
import sys

import ephem

EPOCH = float(ephem.Date("1989/12/31 00:00:00"))
FIRST_DAY = 1  # 1990-01-01
LAST_DAY = 17533  # 2037-12-31

# (latitude, longitude): the equator, +-35, +-50, 60 N and +-80 degrees.
PLACES = [(0.0, 10.0), (35.0, 139.7), (-35.0, 18.5), (50.0, 8.7), (-50.0, -20.0),
          (60.0, 25.0), (80.0, 15.0), (-80.0, 0.0)]


def seconds(d):
    return (float(d) - EPOCH) * 86400.0


def edate(s):
    return ephem.Date(EPOCH + s / 86400.0)


def observer(lat, lon, s):
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lon)
    o.elevation = 0
    o.pressure = 0
    o.date = edate(s)
    return o


def deg(a):
    return math.degrees(float(a))


def event(fn, body, start):
    try:
        return "%.1f" % seconds(fn(body, start=start, use_center=True))
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return "-"


def time_of_day(day):
    # A spread of times of day that is the same on every run.
    return (day * 7919) % 86400


def instants(step):
    """Every place on days step apart, each at its own time of day."""
    for lat, lon in PLACES:
        for day in range(FIRST_DAY, LAST_DAY, step):
            s = day * 86400 + time_of_day(day)
            yield lat, lon, s, observer(lat, lon, s)


def sun():
    for lat, lon, s, o in instants(31):
        b = ephem.Sun(o)
        print("sun %g %g %d %.6f %.6f" % (lat, lon, s, deg(b.az), deg(b.alt)))


# Far west of Greenwich, where the equation of time and the longitude add up
# to most of a day.
WEST = [(35.0, -170.0), (0.0, -150.0), (-35.0, -120.0), (50.0, -179.0)]


def sunriseset(places=PLACES, days=range(FIRST_DAY, LAST_DAY, 9)):
    for lat, lon in places:
        for day in days:
            # The events around the local noon nearest 12:00 UTC of the day.
            noon = day * 86400 + 43200 - lon / 360.0 * 86400
            o = observer(lat, lon, noon)
            o.horizon = "-0:51"
            b = ephem.Sun()
            rise = event(o.previous_rising, b, o.date)
            sett = event(o.next_setting, b, o.date)
            b.compute(o)
            print("sunrs %g %g %d %s %s %.4f" % (lat, lon, day, rise, sett, deg(b.alt)))


def sunwest():
    # Around every September equinox.
    days = []
    for year in range(1990, 2038):
        first = int(float(ephem.Date("%d/09/14" % year)) - EPOCH + 0.5)
        days.extend(range(first, first + 18))
    sunriseset(WEST, days)


def geocentric_az_el(o, body):
    # Azimuth and elevation of the geocentric direction, from the apparent
    # sidereal time: what a routine without parallax should give.
    h = float(o.sidereal_time()) - float(body.g_ra)
    lat = float(o.lat)
    dec = float(body.g_dec)
    el = math.asin(math.sin(dec) * math.sin(lat) + math.cos(dec) * math.cos(lat) * math.cos(h))
    az = math.atan2(math.sin(h), math.sin(lat) * math.cos(h) - math.tan(dec) * math.cos(lat)) + math.pi
    return math.degrees(az), math.degrees(el)


def moon():
    for lat, lon, s, o in instants(29):
        m = ephem.Moon(o)
        az, el = geocentric_az_el(o, m)
        print("moon %g %g %d %.6f %.6f %.6f %.6f" % (lat, lon, s, deg(m.g_ra), deg(m.g_dec), az, el))


def moonriseset():
    for lat, lon in PLACES:
        if abs(lat) > 50:
            continue
        for day in range(FIRST_DAY, LAST_DAY, 19):
            start = day * 86400
            o = observer(lat, lon, start + 43200)
            m = ephem.Moon(o)
            # The geocentric horizon: the topocentric one lowered by the
            # horizontal parallax.
            o.horizon = -math.asin(6378.137 / (m.earth_distance * 149597870.7))
            b = ephem.Moon()
            # The first two of each kind from an hour before the window.
            events = []
            for fn in (o.next_rising, o.next_setting):
                after = edate(start - 3600)
                for _ in range(2):
                    e = event(fn, b, after)
                    events.append(e)
                    if e == "-":
                        after = edate(seconds(after) + 86400)
                    else:
                        after = edate(float(e) + 60)
            print("moonrs %g %g %d %s" % (lat, lon, start, " ".join(events)))


def phases():
    end = ephem.Date("2038/02/01")
    for tag, following in (("new", ephem.next_new_moon), ("full", ephem.next_full_moon)):
        d = following("1989/12/01")
        while d <= end:
            print("%s %.1f" % (tag, seconds(d)))
            d = following(d)


def elongation():
    for day in range(FIRST_DAY, LAST_DAY, 3):
        s = day * 86400 + time_of_day(day)
        o = observer(0, 0, s)
        m = ephem.Moon(o)
        b = ephem.Sun(o)
        lm = ephem.Ecliptic(ephem.Equatorial(m.g_ra, m.g_dec, epoch=o.date), epoch=o.date).lon
        ls = ephem.Ecliptic(ephem.Equatorial(b.g_ra, b.g_dec, epoch=o.date), epoch=o.date).lon
        print("elong %d %.6f %.6f" % (s, deg(lm), deg(ls)))


# The accuracy sweep: 37 places from 70 S to 70 N and 5 at 179.5 W, every day
# of 2026.
SWEEP_LATITUDES = [0.0] + [s * a for a in (5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 62, 64, 66, 67.5, 69)
                           for s in (1, -1)] + [70.0, -70.0]
SWEEP_FIRST_DAY = int(float(ephem.Date("2026/01/01")) - EPOCH + 0.5)


# Just east of the date line, where the solar formula's declination is taken
# furthest from the events.
SWEEP_WEST = [(35.0, -179.5), (45.0, -179.5), (55.0, -179.5), (62.0, -179.5), (-45.0, -179.5)]


# The grid of the accuracy statements: every 5 degrees of latitude from 70 S
# to 70 N at the prime meridian, 100 degrees either side and on both sides of
# the date line.
GRID = [(lat, lon) for lat in range(-70, 75, 5) for lon in (0.0, 100.0, -100.0, 179.5, -179.5)]

# What a sweep covers: the places and the days; set from the command line.
SWEEP = {"grid": False, "first": SWEEP_FIRST_DAY, "days": 365, "part": 0, "parts": 1}


def sweep_places():
    if SWEEP["grid"]:
        places = [(float(lat), lon) for lat, lon in GRID]
    else:
        places = [(lat, (i * 97.3) % 360.0 - 180.0) for i, lat in enumerate(SWEEP_LATITUDES[:37])] + SWEEP_WEST
    # A slice of them, so that a long sweep can run in several processes.
    return places[SWEEP["part"]::SWEEP["parts"]]


def sweep_days():
    return range(SWEEP["first"], SWEEP["first"] + SWEEP["days"])


def crossings(o, body, fn, after, before):
    """Every crossing of the horizon by fn between two times."""
    out = []
    t = after
    # A day holds at most a few crossings of one kind; near a grazing pass
    # the search can answer with a time not after its start.
    for _ in range(4):
        try:
            e = seconds(fn(body, start=edate(t), use_center=True))
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            break
        if e >= before or e < t:
            break
        out.append(e)
        t = e + 60
    return out


def sweepsun():
    for lat, lon in sweep_places():
        o = observer(lat, lon, 0)
        o.horizon = "-0:51"
        for day in sweep_days():
            # The day's events lie within half a day of its local noon.
            noon = day * 86400 + 43200 - lon / 360.0 * 86400
            o.date = edate(noon - 6 * 3600)
            transit = seconds(o.next_transit(ephem.Sun()))
            a, b = transit - 43200, transit + 43200
            rises = crossings(o, ephem.Sun(), o.next_rising, a, b)
            sets = crossings(o, ephem.Sun(), o.next_setting, a, b)
            print("sweepsun %g %g %d %.1f %s / %s" % (lat, lon, day, transit, " ".join("%.1f" % x for x in rises),
                                                      " ".join("%.1f" % x for x in sets)))


def sweepmoon():
    # The geocentric altitude of the centre scanned on a five-minute grid and
    # halved down to a tenth of a second (PyEphem's own rising search can
    # hang near the Moon's grazing passes).
    for lat, lon in sweep_places():
        o = observer(lat, lon, 0)
        b = ephem.Moon()

        def alt(s):
            o.date = edate(s)
            b.compute(o)
            return geocentric_az_el(o, b)[1]

        for day in sweep_days():
            start = day * 86400
            rises, sets = [], []
            a = start
            fa = alt(a)
            for k in range(1, 289):
                c = start + k * 300
                fc = alt(c)
                if (fa >= 0) != (fc >= 0):
                    lo, hi = a, c
                    while hi - lo > 0.1:
                        mid = (lo + hi) / 2
                        if (alt(mid) >= 0) == (fc >= 0):
                            hi = mid
                        else:
                            lo = mid
                    if hi < start + 86400:
                        (rises if fc >= 0 else sets).append(hi)
                a, fa = c, fc
            print("sweepmoon %g %g %d %s / %s" % (lat, lon, start, " ".join("%.1f" % x for x in rises),
                                                 " ".join("%.1f" % x for x in sets)))


def midnight():
    """The rows of the tests' table of events within a minute of midnight,
    read from the output of sweepsun and sweepmoon on standard input: the Sun's
    near a UTC midnight, as seconds from 00:00 UTC of the day whose transit
    they are about (they can lie on the day before or after), and the Moon's
    in its day's first or last minute, with the day's other event of that
    kind (or -1)."""
    for line in sys.stdin:
        words = line.split()
        if not words or words[0] not in ("sweepsun", "sweepmoon"):
            continue
        lat, lon = float(words[1]), float(words[2])
        first = 5 if words[0] == "sweepsun" else 4
        day = int(float(words[3])) if words[0] == "sweepsun" else int(float(words[3])) // 86400
        slash = words.index("/")
        for kind, events in (("R", words[first:slash]), ("S", words[slash + 1:])):
            times = [float(e) - day * 86400 for e in events]
            for t in times:
                if words[0] == "sweepsun":
                    if min(t % 86400, 86400 - t % 86400) < 60:
                        print("    {%g, %g, %d, '%s', %.1f}," % (lat, lon, day, kind, t))
                elif t < 60 or t >= 86340:
                    others = [o for o in times if o != t]
                    print("    {%g, %g, %d, '%s', %.1f, %.1f}," % (lat, lon, day, kind, t,
                                                                  others[0] if others else -1))


SECTIONS = {"sun": sun, "sunriseset": sunriseset, "sunwest": sunwest, "moon": moon, "moonriseset": moonriseset,
            "phases": phases, "elongation": elongation,
            "sweepsun": sweepsun, "sweepmoon": sweepmoon, "midnight": midnight}

def sweep_options(args):
    """grid, YEAR or YEAR-YEAR, K/N (the K-th of N slices of the places)."""
    for a in args:
        if a == "grid":
            SWEEP["grid"] = True
        elif "/" in a:
            SWEEP["part"], SWEEP["parts"] = (int(x) for x in a.split("/"))
        else:
            first, _, last = a.partition("-")
            start = int(float(ephem.Date("%s/01/01" % first)) - EPOCH + 0.5)
            end = int(float(ephem.Date("%d/01/01" % (int(last or first) + 1))) - EPOCH + 0.5)
            SWEEP["first"], SWEEP["days"] = start, end - start


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in SECTIONS or (len(sys.argv) > 2 and not sys.argv[1].startswith("sweep")):
        sys.exit("usage: uut_ephem_reference.py " + "|".join(SECTIONS) +
                 "  (sweepsun and sweepmoon also take: grid, YEAR[-YEAR], K/N)")
    sweep_options(sys.argv[2:])
    SECTIONS[sys.argv[1]]()
