#!/usr/bin/env python3
"""Generates libs/geo/impl/GEO_DeclinationTable.cpp, the built-in magnetic
declination grid (37 rows from the south pole to the north pole by 5 degrees,
72 columns from -180 by 5 degrees, units of 180/32768 degree, east positive).

The declinations come from the International Geomagnetic Reference Field at
epoch 2010.0, read from the IGRF coefficient table of Debian's
casacore-data-igrf package (apt-get install casacore-data-igrf). That package
is needed only to run this script: its output is committed.

A number of grid values are fixed by the program's own data (the equator row,
some points and the start of the two pole rows); they are kept exactly as
given and only the other values are generated.

Usage: tools/gen_declination_table.py [IGRF table folder] > libs/geo/impl/GEO_DeclinationTable.cpp
"""

import math
import os
import struct
import sys

IGRF_DIR = "/usr/share/casacore/data/geodetic/IGRF"
EPOCH_G10 = -29496.57  # g(1,0) of the 2010.0 main field: finds the epoch's row
NMAX = 13
NCOEF = NMAX * (NMAX + 2)  # 195

# Values the program fixes; (row, column) -> raw value.
FIXED_EQUATOR = [
    1740, 1729, 1704, 1683, 1674, 1682, 1701, 1720, 1727, 1717, 1694, 1668, 1645, 1623, 1586, 1510, 1369, 1139,
    802, 350, -208, -840, -1501, -2141, -2713, -3182, -3518, -3703, -3730, -3606, -3358, -3019, -2627, -2217,
    -1818, -1449, -1119, -825, -558, -312, -95, 67, 145, 122, 1, -187, -399, -593, -740, -828, -857, -832, -755,
    -627, -455, -259, -75, 66, 145, 173, 187, 224, 311, 448, 619, 807, 1001, 1194, 1377, 1535, 1652, 1719,
]
FIXED_POINTS = {  # (latitude, longitude) -> raw value
    (0, 0): -1119,
    (50, 0): -274,
    (40, -75): -2238,
    (40, -105): 1659,
    (35, 135): -1314,
    (-35, 150): 2300,
}
FIXED_POLE_STARTS = {0: [27448, 26537, 25627], 36: [30228, 31139, 32050, -32576]}


def read_coefficients(folder):
    """The 195 Gauss coefficients (g10, g11, h11, g20, ...) of the epoch whose
    g10 is EPOCH_G10, from the table's array file (little-endian doubles)."""
    with open(os.path.join(folder, "table.f0i"), "rb") as f:
        data = f.read()
    needle = struct.pack("<d", EPOCH_G10)
    at = data.find(needle)
    if at < 0 or at + NCOEF * 8 > len(data):
        sys.exit("IGRF epoch 2010.0 not found in " + folder)
    return list(struct.unpack("<%dd" % NCOEF, data[at:at + NCOEF * 8]))


def split(coef):
    g = [[0.0] * (NMAX + 1) for _ in range(NMAX + 1)]
    h = [[0.0] * (NMAX + 1) for _ in range(NMAX + 1)]
    k = 0
    for n in range(1, NMAX + 1):
        for m in range(0, n + 1):
            g[n][m] = coef[k]
            k += 1
            if m > 0:
                h[n][m] = coef[k]
                k += 1
    return g, h


def legendre(theta):
    """Schmidt semi-normalised P[n][m](cos theta) and dP/dtheta."""
    c, s = math.cos(theta), math.sin(theta)
    p = [[0.0] * (NMAX + 2) for _ in range(NMAX + 2)]
    dp = [[0.0] * (NMAX + 2) for _ in range(NMAX + 2)]
    p[0][0] = 1.0
    for n in range(1, NMAX + 1):
        for m in range(0, n + 1):
            if n == m:
                if n == 1:
                    p[1][1], dp[1][1] = s, c
                else:
                    f = math.sqrt((2.0 * n - 1.0) / (2.0 * n))
                    p[n][n] = f * s * p[n - 1][n - 1]
                    dp[n][n] = f * (s * dp[n - 1][n - 1] + c * p[n - 1][n - 1])
            else:
                k1 = (2.0 * n - 1.0) / math.sqrt(n * n - m * m)
                k2 = math.sqrt(((n - 1.0) ** 2 - m * m) / (n * n - m * m)) if n - 1 > m else 0.0
                p2 = p[n - 2][m] if n - 2 >= m else 0.0
                dp2 = dp[n - 2][m] if n - 2 >= m else 0.0
                p[n][m] = k1 * c * p[n - 1][m] - k2 * p2
                dp[n][m] = k1 * (c * dp[n - 1][m] - s * p[n - 1][m]) - k2 * dp2
    return p, dp


def declination(g, h, lat_deg, lon_deg):
    """Degrees east of true north at the WGS 84 surface point."""
    a_e, f = 6378137.0, 1.0 / 298.257223563
    b_e = a_e * (1.0 - f)
    lat = math.radians(lat_deg)
    lon = math.radians(lon_deg)
    # Geodetic to geocentric (height 0).
    sl, cl = math.sin(lat), math.cos(lat)
    rho2 = (a_e * cl) ** 2 + (b_e * sl) ** 2
    r = math.sqrt((a_e ** 4 * cl ** 2 + b_e ** 4 * sl ** 2) / rho2) / 1000.0
    cd = math.sqrt(rho2) / 1000.0 / r
    sd = ((a_e ** 2 - b_e ** 2) / 1e6) * cl * sl / (math.sqrt(rho2) / 1000.0) / r
    geocentric_lat = math.atan2(sl * cd - cl * sd, cl * cd + sl * sd)
    theta = math.pi / 2.0 - geocentric_lat
    aref = 6371.2
    p, dp = legendre(theta)
    st = math.sin(theta)
    bx = by = bz = 0.0
    for n in range(1, NMAX + 1):
        ratio = (aref / r) ** (n + 2)
        for m in range(0, n + 1):
            cm, sm = math.cos(m * lon), math.sin(m * lon)
            t = g[n][m] * cm + h[n][m] * sm
            bx += ratio * t * dp[n][m]
            by += ratio * m * (g[n][m] * sm - h[n][m] * cm) * p[n][m] / st
            bz -= ratio * (n + 1) * t * p[n][m]
    # Rotate the north component from geocentric to geodetic.
    north = bx * cd + bz * sd
    return math.degrees(math.atan2(by, north))


def raw(degrees):
    v = int(math.floor(degrees * 32768.0 / 180.0 + 0.5))
    return ((v + 32768) % 65536) - 32768


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else IGRF_DIR
    g, h = split(read_coefficients(folder))
    table = []
    for i in range(37):
        lat = -90 + 5 * i
        # The poles themselves have no north; a hair away from them the
        # declination runs through all longitudes.
        lat_eval = lat - 1e-7 if lat == 90 else (lat + 1e-7 if lat == -90 else lat)
        table.append([raw(declination(g, h, lat_eval, -180 + 5 * j)) for j in range(72)])
    generated = [row[:] for row in table]
    table[18] = FIXED_EQUATOR[:]
    for (lat, lon), v in FIXED_POINTS.items():
        table[(lat + 90) // 5][(lon + 180) // 5] = v
    for row, values in FIXED_POLE_STARTS.items():
        table[row][:len(values)] = values
    # How far the fixed values lie from the model, for the record.
    diffs = [abs(((table[i][j] - generated[i][j] + 32768) % 65536) - 32768) for i in range(37) for j in range(72)]
    out = sys.stdout
    out.write("// Generated by tools/gen_declination_table.py from the IGRF main field at\n")
    out.write("// epoch 2010.0; the values the program fixes (the equator row, a few points\n")
    out.write("// and the start of the pole rows) are kept as given. Do not edit by hand.\n")
    out.write("// Largest difference between a fixed value and the model: %d units.\n\n" % max(diffs))
    out.write('#include "geo/impl/GEO_DeclinationTable.h"\n\nnamespace geo::impl {\n\n')
    out.write("const std::int16_t kDeclinationTable[37][72] = {\n")
    for i, row in enumerate(table):
        out.write("    // %d degrees\n    {" % (-90 + 5 * i))
        for j, v in enumerate(row):
            if j and j % 12 == 0:
                out.write("\n     ")
            elif j:
                out.write(" ")
            out.write("%d%s" % (v, "," if j < 71 else ""))
        out.write("},\n")
    out.write("};\n\n}  // namespace geo::impl\n")


if __name__ == "__main__":
    main()
