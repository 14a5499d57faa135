/*
 * Computes the height of the tide and its rate of change at a given hour from four tidal
 * constituents, shallow-water terms and seasonal corrections. shm_block_from_station gathers a
 * station's raw values, shm_build scales them and fills a work area with three days of
 * astronomical arguments and the seasonal tables, and shm_height and shm_rate then read that area
 * without changing it. shm_build resets the whole area first, so day_start, which it does not
 * assign, has to be set afterwards. Constituent indexes 0 to 3 stand for m2, s2, k1 and o1.
 */
#include "uut/tide/UUT_TideShm.h"
#include "mpl/MDB_pub_tide.h"

#include <algorithm>
#include <cmath>

#include "uut/UUT_Angle.h"
#include "uut/UUT_MoonPhase.h"
#include "uut/tide/UUT_TideAngle.h"

namespace {

constexpr double shm_rad = utl_pi / 180.0;
constexpr double shm_deg = 180.0 / utl_pi;

double shm_sin(double deg) { return utl_fix_sin_rad(deg * shm_rad); }
double shm_cos(double deg) { return utl_fix_cos_rad(deg * shm_rad); }
double shm_thousandths(double v) { return std::round(v * 1000.0) / 1000.0; }

// Degrees in [0, 360) of a binary angle through the float angle converter.
float shm_binary_to_deg(std::int32_t angle) {
  float rad = 0;
  utl_cnv_angle_flt(&rad, &angle, utl_cnv_kind_angle_flt, 0);
  return tide_norm_360(static_cast<float>(rad * shm_deg));
}

// One vector of a sum: its length relative to the main constituent, and its angle in degrees.
struct shm_term {
  double ratio;
  double angle;
};

// Length (to thousandths) and direction (degrees) of a sum of vectors.
void shm_vector_sum(const shm_term* terms, int n, float* f, float* v) {
  double x = 0;
  double y = 0;
  // Two terms of ratio 1 at 0 and 90 degrees give x = 1 and y = 1, so the length is 1.414 and the
  // direction 45.
  for (int i = 0; i < n; ++i) {
    x += terms[i].ratio * shm_cos(terms[i].angle);
    y += terms[i].ratio * shm_sin(terms[i].angle);
  }
  *f = static_cast<float>(shm_thousandths(std::sqrt(x * x + y * y)));
  *v = static_cast<float>(utl_atan2(y, x) * shm_deg);
}

// yp counts years from 1900 and dp the days into the year plus earlier leap days. s, h and p are
// the mean longitudes of the moon, the sun and the lunar perigee, n that of the lunar node, in
// degrees.
void shm_day(double yp, double dp, shm_day_args* out) {
  const double s = tide_norm_360(static_cast<float>(277.02 + 129.3848 * yp + 13.1764 * dp));
  const double h = tide_norm_360(static_cast<float>(280.19 - 0.2387 * yp + 0.9857 * dp));
  const double p = tide_norm_360(static_cast<float>(334.39 + 40.6625 * yp + 0.1114 * dp));
  const double n = tide_norm_180(static_cast<float>(259.16 - 19.3282 * yp - 0.053 * dp));
  const double cn = shm_cos(n);
  const double sn = shm_sin(n);
  // Double and triple angles come from the sum identities, so the node needs one sine and one
  // cosine call.
  const double c2n = 2 * cn * cn - 1;
  const double s2n = 2 * sn * cn;
  const double c3n = cn * c2n - sn * s2n;
  const double s3n = cn * s2n + sn * c2n;
  const double c2p = shm_cos(2 * p);
  const double s2p = shm_sin(2 * p);

  // The f values scale amplitudes and the u values shift phases, in degrees, for the slow turn of
  // the node.
  const double fo = 1.0089 + 0.1871 * cn - 0.0147 * c2n + 0.0014 * c3n;
  const double uo = 10.8 * sn - 1.34 * s2n + 0.19 * s3n;
  const double fk = 1.006 + 0.115 * cn - 0.0088 * c2n + 0.0006 * c3n;
  const double uk = 0.68 * s2n - 8.86 * sn - 0.07 * s3n;
  const double fj = 1.0129 + 0.1676 * cn - 0.017 * c2n + 0.0016 * c3n;
  const double uj = 1.34 * s2n - 12.94 * sn - 0.19 * s3n;
  const double fm = 1.0004 - 0.0373 * cn + 0.0002 * c2n;
  const double um = -2.14 * sn;
  const double fk2 = 1.0246 + 0.2863 * cn + 0.0083 * c2n - 0.0015 * c3n;
  const double uk2 = 0.68 * s2n - 17.74 * sn - 0.04 * s3n;
  // x and y are the components of one vector; the bracketed pairs are the cosine and sine of 2p -
  // n and 2p - 2n, expanded.
  const double x = 1 - 0.2505 * c2p - 0.1102 * (c2p * cn + s2p * sn) - 0.0156 * (c2p * c2n + s2p * s2n) - 0.037 * cn;
  const double y = -0.2505 * s2p - 0.1102 * (s2p * cn - c2p * sn) - 0.0156 * (s2p * c2n - c2p * s2n) - 0.037 * sn;
  const double fl = shm_thousandths(std::sqrt(x * x + y * y));
  const double ul = utl_atan2(y, x) * shm_deg;

  // The first row is the main constituent and the others are smaller ones of nearly the same
  // speed. Adding them as vectors lets one amplitude factor and one angle per day stand for the
  // whole group.
  const shm_term m2[] = {{fm, 2 * h - 2 * s + um},
                         {0.02534 * fm, 2 * h - 4 * s + 2 * p + um + 30},
                         {0.03636 * fm, 4 * h - 3 * s - p + um + 15},
                         {0.03057 * fm, 4 * h - 4 * s + um + 30},
                         {0.19146 * fm, 2 * h - 3 * s + p + um + 15},
                         {0.00738 * fm, p - s + 180 + um - 15},
                         {0.02827 * fl, 2 * h - s - p + 180 + ul - 15}};
  const shm_term s2[] = {{1, 0}, {0.05861, 282.9 - h}, {0.27215 * fk2, 2 * h + uk2}};
  const shm_term k1[] = {{fk, h + 90 + uk},
                         {0.05591 * fj, h + s - p + 90 + uj},
                         {0.33093, -h - 90},
                         {0.01939, 282.9 - 2 * h - 90},
                         {0.01424, 3 * h + 90}};
  const shm_term o1[] = {{fo, h - 2 * s - 90 + uo},
                         {0.19146 * fo, h - 3 * s + p - 90 + uo},
                         {0.03056 * fo, 3 * h - 4 * s - 90 + uo},
                         {0.02534 * fo, h - 4 * s + 2 * p - 90 + uo},
                         {0.03637 * fo, 3 * h - 3 * s - p - 90 + uo}};
  shm_vector_sum(m2, 7, &out->f[0], &out->v[0]);
  shm_vector_sum(s2, 3, &out->f[1], &out->v[1]);
  shm_vector_sum(k1, 5, &out->f[2], &out->v[2]);
  shm_vector_sum(o1, 5, &out->f[3], &out->v[3]);
  // The angles are stored negated because the phase is later formed as g + v - speed * x.
  for (float& v : out->v) v = tide_norm_360(-v);
}

struct shm_phases {
  float theta[4];  // radians
  float speed[4];  // degrees per hour
  float f[4];
  float df[4];     // per day
  int k;
  float x;         // hour inside day k
};

// Reads day k and day k + 1, so with k at most 1 the three days of arguments suffice. With
// day_start 3, hour 26 stays in day 0, while hour 27 becomes hour 3 of day 1.
shm_phases shm_constituent_phases(const shm_work_area& w, float x) {
  shm_phases r{};
  r.k = 0;
  if (x >= w.day_start + 24.0f) {
    r.k = 1;
    x -= 24.0f;
  }
  r.x = x;
  for (int c = 0; c < 4; ++c) {
    const float d = w.day[r.k].v[c] - w.day[r.k + 1].v[c];
    const float top = c < 2 ? 600.0f : 300.0f;
    // The daily angles are known only modulo 360, so whole turns are added until the day's advance
    // lies in [600, 960) for the first two constituents and [300, 660) for the others. A
    // difference of -24 or of 336 both give 696 degrees, or 29 per hour. The phase at hour 24
    // therefore meets the next day's at hour 0.
    r.speed[c] = (std::ceil((top - d) / 360.0f) * 360.0f + d) / 24.0f;
    r.theta[c] = static_cast<float>((w.g[c] + w.day[r.k].v[c] - r.speed[c] * x) * shm_rad);
    r.df[c] = w.day[r.k + 1].f[c] - w.day[r.k].f[c];
    r.f[c] = w.day[r.k].f[c] + r.df[c] * x / 24.0f;
  }
  return r;
}

// The value of a monthly quantity at hour x: linear between this month's and
// the next month's value, a pair further on after the month's last day.
float shm_monthly_interp(const shm_work_area& w, int q, float x) {
  // Day 16 of a 30-day month gives 15 / 30 = 0.5 at day_start, halfway between the two monthly
  // values.
  float pos = (w.day_of_month - 1 + (x - w.day_start) / 24.0f) / w.days_in_month[0];
  int m = 0;
  if (pos >= 1.0f) {
    // On day 30 of 30, 36 hours after day_start, half a day of the next month has passed, so pos
    // is 0.5 divided by that month's length.
    pos = (x - w.day_start - 24.0f * (w.days_in_month[0] - w.day_of_month + 1)) / 24.0f / w.days_in_month[1];
    m = 1;
  }
  return w.monthly[q][m] + (w.monthly[q][m + 1] - w.monthly[q][m]) * pos;
}

// Mean level, seasonal correction and seasonal constants at x.
void shm_seasonal_apply(const shm_work_area& w, float x, float* z, float h[4], float g[4]) {
  for (int c = 0; c < 4; ++c) {
    h[c] = w.h[c];
    g[c] = w.g[c];
  }
  *z = w.z0;
  if (w.has_springs) {
    // The entries belong to the 12:00 points of the day before, the day and
    // the next two days.
    const float noon = x - (w.day_start + 12.0f);
    // Six hours after noon gives i = 1 and a fraction of 0.25; six hours before noon gives i = 0
    // and 0.75.
    int i = static_cast<int>(std::floor(noon / 24.0f)) + 1;
    // The upper limit of 2 keeps springs[i + 1] inside the four entries.
    i = std::clamp(i, 0, 2);
    const float frac = std::clamp((noon - (i - 1) * 24.0f) / 24.0f, 0.0f, 1.0f);
    *z = w.springs[i] + (w.springs[i + 1] - w.springs[i]) * frac;
  }
  // The monthly level is added to the mean level, whereas the monthly phases and amplitudes
  // replace the station's constants, and do so for the first two constituents alone.
  if (w.has_monthly[0]) *z += shm_monthly_interp(w, 0, x);
  if (w.has_monthly[1]) g[0] = shm_monthly_interp(w, 1, x);
  if (w.has_monthly[2]) g[1] = shm_monthly_interp(w, 2, x);
  if (w.has_monthly[3]) h[0] = shm_monthly_interp(w, 3, x);
  if (w.has_monthly[4]) h[1] = shm_monthly_interp(w, 4, x);
}

// Phases at x with the seasonal constants of the hour, and the hour's mean
// level and amplitudes.
shm_phases shm_phases_at(const shm_work_area& w, float x, float* z, float h[4]) {
  float g[4];
  shm_seasonal_apply(w, x, z, h, g);
  // shm_constituent_phases takes g from a work area, so the hour's values go into a copy and the
  // caller's constants stay as built.
  shm_work_area local = w;
  for (int c = 0; c < 4; ++c) local.g[c] = g[c];
  return shm_constituent_phases(local, x);
}

// Adds the first two constituents into a single wave of amplitude r and phase theta (radians),
// which the shallow-water terms are built on.
void shm_combined_semidiurnal(const shm_phases& p, const float h[4], float* r, float* theta) {
  const double c = h[0] * p.f[0] * std::cos(p.theta[0]) + h[1] * p.f[1] * std::cos(p.theta[1]);
  const double s = h[0] * p.f[0] * std::sin(p.theta[0]) + h[1] * p.f[1] * std::sin(p.theta[1]);
  *r = static_cast<float>(shm_thousandths(std::sqrt(c * c + s * s)));
  *theta = static_cast<float>(utl_atan2(s, c));
}

// The shallow-water terms at x.
float shm_shallow(const shm_work_area& w, float x) {
  if (w.f4 == 0.0f && w.f6 == 0.0f) return 0.0f;
  float z = 0;
  float h[4];
  const shm_phases p = shm_phases_at(w, x, &z, h);
  float r = 0;
  float theta = 0;
  shm_combined_semidiurnal(p, h, &r, &theta);
  double v = 0;
  // This term grows with the square of the semidiurnal amplitude and runs at twice its phase; the
  // next uses the cube and three times the phase.
  if (w.f4 != 0.0f) v += w.f4 * r * r * std::cos(w.big_f4 * shm_rad + 2 * theta);
  if (w.f6 != 0.0f) v += w.f6 * r * r * r * std::cos(w.big_f6 * shm_rad + 3 * theta);
  return static_cast<float>(v);
}

// The smallest of the four counts to or since a new or full moon, each moved
// by the block's day offset (a coming phase further, a past one nearer).
// Positive: the springs lie ahead; negative: behind.
int shm_days_from_phase(utl_time_type day, std::uint8_t offset) {
  int best = 99;
  int signed_best = 0;
  const std::uint8_t kinds[4] = {utl_phase_next_new, utl_phase_last_new, utl_phase_next_full, utl_phase_last_full};
  for (std::uint8_t k : kinds) {
    const int d = utl_moon_phase_days(day, k, 0);
    // A count of 255 is no usable distance; if all four are skipped the result is 0.
    if (d == 255) continue;
    const bool coming = k == utl_phase_next_new || k == utl_phase_next_full;
    // With an offset of 2, a full moon 3 days ago counts 1 and returns -1, while a new moon 3 days
    // ahead counts 5.
    const int v = coming ? d + offset : std::abs(d - offset);
    // The strict comparison lets the earlier kind in the list win a tie.
    if (v < best) {
      best = v;
      signed_best = coming ? v : -v;
    }
    if (best == 0) break;
  }
  return signed_best;
}

}  // namespace

// The block keeps the map pointer and the address of s, not copies, so both must stay alive until
// shm_build has used the block.
void shm_block_from_station(const MDB_tide_station_type& s, MDB_work_area_tag_type* map, shm_block_type* b) {
  *b = shm_block_type{};
  b->z0 = s.value_a;
  b->flags = s.flags;
  for (int i = 0; i < 6; ++i) b->g[i] = static_cast<std::int32_t>(s.p[i]);
  for (int i = 0; i < 4; ++i) b->h[i] = s.k[i];
  b->h[4] = s.k5;
  b->h[5] = s.k6;
  b->seasonal_level_ref = s.further;
  b->seasonal_flags = s.h;
  b->springs_flags = static_cast<std::uint8_t>(s.g & 0x07);
  b->map = map;
  b->station = &s;
}

void shm_astro_args(const utl_date_type& date, shm_day_args out[3]) {
  int yp = date.year - 1900;
  // The yearly rates in shm_day cover no leap days, so those since 1901 are added here: 1 March
  // 2024 gives 60 + 30 = 90.
  int dp = utl_day_of_year(date) - 1 + (date.year - 1901) / 4;
  const int last = utl_days_in_year(date) - 1 + (date.year - 1901) / 4;
  for (int i = 0; i < 3; ++i) {
    shm_day(yp, dp, &out[i]);
    // After 31 December the year steps on and dp restarts at the leap-day count: 395 in year 124
    // is followed by 31 in year 125.
    if (dp == last && yp == date.year - 1900) {
      ++yp;
      dp = (yp + 1900 - 1901) / 4;
    } else {
      ++dp;
    }
  }
}

// False means a failed conversion or lookup, or that no constituent amplitude is other than zero.
// The work area may then be partly filled.
bool shm_build(const utl_date_type& date, const shm_block_type& b, shm_work_area* w) {
  *w = shm_work_area{};
  shm_astro_args(date, w->day);
  // The flag selects the unit of the stored amplitudes: 1234 reads as 1.234 with it and 12.34
  // without.
  const float hscale = (b.flags & 0x100) ? 1000.0f : 100.0f;
  bool any = false;
  for (int c = 0; c < 4; ++c) {
    w->h[c] = b.h[c] / hscale;
    w->g[c] = shm_binary_to_deg(b.g[c]);
    any = any || b.h[c] != 0;
  }
  if (b.flags & 0x1800) {
    w->f4 = b.h[4] / 1000.0f;
    w->f6 = b.h[5] / 1000.0f;
    w->big_f4 = shm_binary_to_deg(b.g[4]);
    w->big_f6 = shm_binary_to_deg(b.g[5]);
  }
  w->z0 = b.z0 / ((b.flags & 0x40) ? 1000.0f : 100.0f);
  w->day_of_month = date.day;
  w->days_in_month[0] = utl_days_in_month(date);
  utl_date_type next = date;
  next.month = static_cast<std::uint8_t>(date.month == 12 ? 1 : date.month + 1);
  if (date.month == 12) next.year = static_cast<std::uint16_t>(date.year + 1);
  w->days_in_month[1] = utl_days_in_month(next);

  const bool needs_map = (b.flags & 0x2000) || (b.flags & 0x400) || (b.flags & 0x4000);
  // The map and station are needed just for the table lookups, so a block with none of these flags
  // may leave them null.
  if (needs_map && (b.map == nullptr || b.station == nullptr)) return false;
  utl_date_type d = date;
  utl_time_type day = 0;
  if (!utl_cnv_date(&day, &d, utl_cnv_kind_date, 0)) return false;

  if (b.flags & 0x2000) {
    // Entries of the day before, the day and the next two days; the count
    // steps towards the springs on either side and stays inside the table.
    const int count = shm_days_from_phase(day, b.springs_flags & 0x07);
    const int mag = std::abs(count);
    const int dir = count > 0 ? -1 : 1;  // the next day lies nearer the springs ahead
    // A count of 3 gives 4, 3, 2, 1 and a count of -2 gives 1, 2, 3, 4; a count of 0 gives -1, 0,
    // 1, 2, whose first entry is clamped to 0.
    const int idx[4] = {mag - dir, mag, mag + dir, mag + 2 * dir};
    for (int i = 0; i < 4; ++i) {
      std::int32_t value = 0;
      std::uint16_t scale = 1;
      const std::uint32_t n = static_cast<std::uint32_t>(std::clamp(idx[i], 0, 7));
      if (MDB_tide_offset_a(b.map, b.station, n, &value, &scale) != 0 || scale == 0) return false;
      w->springs[i] = static_cast<float>(value) / scale;
    }
    w->has_springs = true;
  }
  for (int m = 0; m < 3; ++m) {
    // The three months wrap at the year's end: December yields 12, 1, 2.
    const int month = (date.month - 1 + m) % 12 + 1;
    std::int32_t value = 0;
    std::uint16_t scale = 1;
    if (b.flags & 0x400) {
      // This table is indexed from month 0, whereas MDB_tide_offset_b below takes months from 1.
      if (MDB_tide_monthly_value(b.map, b.seasonal_level_ref, static_cast<std::uint32_t>(month - 1), &value,
                                 &scale) != 0 ||
          scale == 0) {
        return false;
      }
      w->monthly[0][m] = static_cast<float>(value) / scale;
      w->has_monthly[0] = true;
    }
    if (b.flags & 0x4000) {
      for (int q = 0; q < 4; ++q) {
        // Two bits per quantity tell whether it has monthly values; q 0 and 1 are phases held as
        // binary angles, 2 and 3 are scaled amplitudes.
        if (((b.seasonal_flags >> (2 * q)) & 3) == 0) continue;
        if (MDB_tide_offset_b(b.map, b.station, static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(2 * q),
                              &value, &scale) != 0 ||
            scale == 0) {
          return false;
        }
        w->monthly[q + 1][m] = q < 2 ? shm_binary_to_deg(value) : static_cast<float>(value) / scale;
        w->has_monthly[q + 1] = true;
        // A station whose base amplitudes are all zero still counts as having a tide if a monthly
        // amplitude is not.
        if (q >= 2 && value != 0) any = true;
      }
    }
  }
  return any;
}

float shm_height(const shm_work_area& w, float x) {
  float z = 0;
  float h[4];
  const shm_phases p = shm_phases_at(w, x, &z, h);
  double v = z;
  for (int c = 0; c < 4; ++c) v += h[c] * p.f[c] * std::cos(p.theta[c]);
  return static_cast<float>(v + shm_shallow(w, x));
}

// Differentiates h * f * cos(theta) per hour. Theta falls as x grows, which makes the sine term
// positive, and df is divided by 24 because it is a change per day.
float shm_rate(const shm_work_area& w, float x) {
  float z = 0;
  float h[4];
  const shm_phases p = shm_phases_at(w, x, &z, h);
  double v = 0;
  for (int c = 0; c < 4; ++c) {
    v += h[c] * (std::cos(p.theta[c]) * p.df[c] / 24.0 + std::sin(p.theta[c]) * p.f[c] * p.speed[c] * shm_rad);
  }
  if (w.f4 != 0.0f || w.f6 != 0.0f) {
    // The shallow-water slope is a central difference: half a minute to either side, divided by
    // one minute in hours.
    v += (shm_shallow(w, x + 0.008333334f) - shm_shallow(w, x - 0.008333334f)) / 0.016666666666666666;
  }
  return static_cast<float>(v);
}
