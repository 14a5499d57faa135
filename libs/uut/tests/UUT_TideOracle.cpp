/*
 * Supplies the reference values that tide tests compare with, summed in double precision from the
 * constants libtcd reads out of its harmonics database. The database is opened on first use, and
 * its header is then shared by the lookups of names, speeds and yearly factors. A station is
 * loaded once into two parallel forms: the database's own indices, amplitudes and epochs for the
 * sums here, and packed records for the library. One class sums a single calendar year's terms;
 * the other also blends two years around midnight at the start of 2 January, caches terms by year,
 * and finds turns and zeros by stepping a grid and narrowing each sign change.
 */
#include "UUT_TideOracle.h"

#include "UUT_Reference.h"
#include "uut/tide/UUT_TidePredict.h"

#include <tcd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace uuttest {

// The position of a name is the row number that Load writes into the record's index, so the order
// is part of the data and must not change.
const char* const kTideRowNames[37] = {
    "M2",  "S2",  "N2",  "K1", "M4",   "O1",  "M6",  "MK3", "S4", "MN4", "NU2",  "S6", "MU2",
    "2N2", "OO1", "LDA2", "S1", "M1",  "J1",  "MM",  "SSA", "SA", "MSF", "MF",   "RHO1", "Q1",
    "T2",  "R2",  "2Q1", "P1", "2SM2", "M3",  "L2",  "2MK3", "K2", "M8", "MS4"};

namespace {

constexpr const char* kTideDbPath = "/usr/share/xtide/harmonics-dwf-20191229-free.tcd";

bool g_open = false;
DB_HEADER_PUBLIC g_header{};

}  // namespace

// The outcome of the first call is kept: a failed open is not tried again, and later calls return
// the same answer. The path is copied into a vector because open_tide_db takes a writable string.
bool TideDbOpen() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<char> path(kTideDbPath, kTideDbPath + std::strlen(kTideDbPath) + 1);
    g_open = open_tide_db(path.data());
    if (g_open) g_header = get_tide_db_header();
  });
  return g_open;
}

int TideConstituentIndex(const std::string& name) {
  if (!TideDbOpen()) return -1;
  for (NV_U_INT32 i = 0; i < g_header.constituents; ++i) {
    if (name == get_constituent(static_cast<NV_INT32>(i))) return static_cast<int>(i);
  }
  return -1;
}

double TideSpeed(int index) { return get_speed(index); }

// Yearly values are stored from the header's start_year on, so the database has to be open before
// this or TideNodeFactor is called.
double TideEquilibrium(int index, int year) { return get_equilibrium(index, year - g_header.start_year); }

double TideNodeFactor(int index, int year) { return get_node_factor(index, year - g_header.start_year); }

std::vector<std::pair<std::string, std::string>> TideReferenceStations() {
  std::vector<std::pair<std::string, std::string>> out;
  if (!TideDbOpen()) return out;
  TIDE_STATION_HEADER header{};
  for (NV_INT32 i = 0; get_partial_tide_record(i, &header); ++i) {
    if (header.record_type != REFERENCE_STATION) continue;
    TIDE_RECORD record{};
    if (read_tide_record(i, &record) < 0) continue;
    out.emplace_back(header.name, get_level_units(record.level_units));
  }
  return out;
}

// Takes the first reference station whose name begins with the prefix, so a short prefix depends
// on the database's order. On failure to find one, out is left as it was.
bool TideStation(const std::string& prefix, TideStationConstants_t* out) {
  if (!TideDbOpen()) return false;
  TIDE_STATION_HEADER header{};
  for (NV_INT32 i = 0; get_partial_tide_record(i, &header); ++i) {
    if (std::strncmp(header.name, prefix.c_str(), prefix.size()) != 0) continue;
    TIDE_RECORD record{};
    if (read_tide_record(i, &record) < 0 || header.record_type != REFERENCE_STATION) continue;
    out->name = header.name;
    // The record's meridian is hours and minutes east in libtcd's packing.
    const int meridian = record.zone_offset;
    // The sign is taken off first so that hours and minutes split on the magnitude: -530 gives 5 +
    // 30/60, then -5.5 hours.
    const int sign = meridian < 0 ? -1 : 1;
    const int m = meridian * sign;
    out->meridianHours = sign * ((m / 100) + (m % 100) / 60.0);
    out->datum = record.datum_offset;
    const char* units = get_level_units(record.level_units);
    out->feet = std::strcmp(units, "feet") == 0;
    out->metres = std::strcmp(units, "meters") == 0;
    out->constituent.clear();
    out->amplitude.clear();
    out->epoch.clear();
    for (NV_U_INT32 c = 0; c < g_header.constituents; ++c) {
      // Constituents of zero amplitude are left out of all three lists together, which keeps them
      // parallel.
      if (record.amplitude[c] == 0.0f) continue;
      out->constituent.push_back(static_cast<int>(c));
      out->amplitude.push_back(record.amplitude[c]);
      out->epoch.push_back(record.epoch[c]);
    }
    return true;
  }
  return false;
}

// Fills the oracle's lists and the library's station data from one record. The lists are appended
// to and not cleared, so load each object once. Returns false if the station is not found or none
// of its constituents is among the 37 rows.
bool RealStation_t::Load(const std::string& prefix, double zone, std::uint8_t kind) {
  TideStationConstants_t c;
  if (!TideStation(prefix, &c)) return false;
  name = c.name;
  zoneHours = zone;
  meridianHours = c.meridianHours;
  // Currents (knots, knots squared) stay in their own units.
  const double toFeet = c.metres ? 1.0 / tide_feet_to_metres : 1.0;
  datumFeet = c.datum * toFeet;
  for (int row = 0; row < 37; ++row) {
    const int o = TideConstituentIndex(kTideRowNames[row]);
    const auto it = std::find(c.constituent.begin(), c.constituent.end(), o);
    if (it == c.constituent.end()) continue;
    const std::size_t k = static_cast<std::size_t>(it - c.constituent.begin());
    oracle.push_back(o);
    ampFeet.push_back(c.amplitude[k] * toFeet);
    epoch.push_back(c.epoch[k]);
    // The phase moved from the record's meridian to the zone's.
    double kappa = c.epoch[k] + TideSpeed(o) * (zone - c.meridianHours);
    // fmod keeps the sign, so 385 becomes 25 but -30 stays -30 until the next line turns it into
    // 330.
    kappa = std::fmod(kappa, 360.0);
    if (kappa < 0) kappa += 360.0;
    tide_constituent_record r{};
    // The mask wraps a phase that rounds up to a full 2^32 back to 0.
    r.phase = static_cast<std::uint32_t>(std::llround(kappa / tide_binary_deg) & 0xFFFFFFFFll);
    r.index = static_cast<std::uint32_t>(row);
    // Whole thousandths: 1.2346 is stored as 1235. The oracle's own ampFeet keeps the unrounded
    // value.
    r.amplitude = static_cast<std::uint32_t>(std::llround(c.amplitude[k] * toFeet * 1000.0));
    records.push_back(r);
  }
  datum.field[2] = static_cast<std::int32_t>(std::llround(datumFeet * 1000.0));
  data.kind = kind;
  // data holds pointers into this object's datum and records, so it is valid only while they stay
  // in place; records must not grow after this.
  data.datum = &datum;
  data.latitude = 0;
  data.count = static_cast<std::uint16_t>(records.size());
  data.constituents = records.data();
  return !records.empty();
}

// Uses the terms of the UTC year that t falls in, so the terms change abruptly at 00:00 UTC on 1
// January.
double RealStation_t::Height(double t, bool derivative) const {
  utl_date_type d{};
  const utl_time_type whole = static_cast<utl_time_type>(std::floor(t));
  utl_cnv_date(&d, &whole, utl_cnv_kind_date, 1);
  return HeightOfYear(t, d.year, derivative);
}

// The year is chosen apart from t: for a time after its end the hours simply run on, which is how
// the old year's sum is carried into January.
double RealStation_t::HeightOfYear(double t, int year, bool derivative) const {
  // The record's epochs count on its meridian's clock.
  const double hours = (t - static_cast<double>(TimeOf(static_cast<unsigned>(year), 1, 1))) / 3600.0 + meridianHours;
  // The datum is constant, so it drops out of the derivative, which is per hour because speeds are
  // degrees per hour.
  double v = derivative ? 0.0 : datumFeet;
  for (std::size_t i = 0; i < oracle.size(); ++i) {
    const double speed = TideSpeed(oracle[i]);
    const double arg = (speed * hours + TideEquilibrium(oracle[i], year) - epoch[i]) / kRadToDeg;
    const double f = TideNodeFactor(oracle[i], year);
    v += derivative ? -f * ampFeet[i] * speed / kRadToDeg * std::sin(arg) : f * ampFeet[i] * std::cos(arg);
  }
  return v;
}

// Steps six minutes at a time and halves each interval where the derivative changes sign; 20
// halvings bring 360 s below a millisecond. Two turns inside one step leave the sign unchanged and
// are not reported.
std::vector<OracleEvent_t> RealStation_t::Events(double from, double to) const {
  std::vector<OracleEvent_t> out;
  double a = from;
  double da = Height(a, true);
  for (double b = from + 360; b <= to; b += 360) {
    const double db = Height(b, true);
    if ((da > 0) != (db > 0)) {
      double lo = a;
      double hi = b;
      for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        if ((Height(mid, true) > 0) == (da > 0)) lo = mid;
        else hi = mid;
      }
      const double t = (lo + hi) / 2;
      out.push_back({da > 0 ? 1 : 0, t, Height(t)});
    }
    a = b;
    da = db;
  }
  return out;
}

// Same method as Events, on the height itself: 120 s halved 14 times is under 0.01 s. A value of
// exactly 0 counts as not positive.
std::vector<double> RealStation_t::Zeros(double from, double to) const {
  std::vector<double> out;
  double a = from;
  double va = Height(a);
  for (double b = from + 120; b <= to; b += 120) {
    const double vb = Height(b);
    if ((va > 0) != (vb > 0)) {
      double lo = a;
      double hi = b;
      for (int i = 0; i < 14; ++i) {
        const double mid = (lo + hi) / 2;
        if ((Height(mid) > 0) == (va > 0)) lo = mid;
        else hi = mid;
      }
      out.push_back((lo + hi) / 2);
    }
    a = b;
    va = vb;
  }
  return out;
}

StationSum_t::StationSum_t(const RealStation_t& s, double zone, SumKind_t kind) : m_s(s), m_zone(zone), m_kind(kind) {
  // The sizes of the rate and the value, by which a rate or value counts
  // as close to 0.
  const SumYear_t& mid = Year(2027);
  for (std::size_t i = 0; i < mid.amp.size(); ++i) {
    m_nearRate += 2e-3 * mid.amp[i] * mid.omega[i] * 3600.0;
    m_nearValue += 2e-3 * mid.amp[i];
  }
  // Undoes the 2e-3 factor, takes the root of the summed amplitudes and applies it again, since
  // values in this mode are square roots: amplitudes totalling 4 give 0.004, not 0.008.
  if (m_kind == SumKind_t::kSquared) m_nearValue = 2e-3 * std::sqrt(m_nearValue / 2e-3);
}

bool StationSum_t::Level(double a, double b) const {
  double va = 0, vb = 0, r = 0;
  At(a, &va, &r);
  At(b, &vb, &r);
  return std::fabs(va - vb) < m_nearValue / 20;
}

// Samples every 20 s within reach of the time and reports whether the value, or else the rate,
// comes close to 0 at one of them.
bool StationSum_t::Grazes(double local, double reach, bool value) const {
  for (double t = local - reach; t <= local + reach; t += 20.0) {
    double v = 0, r = 0;
    At(t, &v, &r);
    if (std::fabs(value ? v : r) < (value ? m_nearValue : m_nearRate)) return true;
  }
  return false;
}

// Before 23:30 on 1 January the previous year's terms apply, from 00:30 on 2 January the new
// year's. For 31 December, YearOf gives the ending year, whose seam is long past, so the same
// terms carry on over midnight.
void StationSum_t::At(double local, double* v, double* r) const {
  const double utc = local - m_zone * 3600.0;
  const int y = YearOf(local);
  const double seam = SeamOf(y);
  if (local < seam - 1800) return Plain(Year(y - 1), utc, v, r);
  if (local >= seam + 1800) return Plain(Year(y), utc, v, r);
  double vo = 0, ro = 0, vn = 0, rn = 0;
  Plain(Year(y - 1), utc, &vo, &ro);
  Plain(Year(y), utc, &vn, &rn);
  // z runs from -1 to 1 over the blend hour, e from 0 to 1. At 00:15 z is 0.5 and e about 0.896.
  // The rate needs the de term as well, because the weight itself changes; its factor 2 is dz per
  // hour. Plain has already shaped both sides, so square roots are blended, not their sums.
  const double z = 2.0 * (local - seam) / 3600.0;
  const double e = 0.5 + (15 * z - 10 * z * z * z + 3 * z * z * z * z * z) / 16;
  const double de = 2.0 * 15.0 * (1 - z * z) * (1 - z * z) / 16;
  *v = vo + e * (vn - vo);
  *r = ro + e * (rn - ro) + de * (vn - vo);
}

// Returns highs (1), lows (0) and, for currents, zeros (2) in order of time. The grid is every six
// minutes from midnight, so the first interval after from may be shorter.
std::vector<SumTurn_t> StationSum_t::Turns(double from, double to) const {
  constexpr double step = 360.0;
  std::vector<SumTurn_t> out;
  const bool current = m_kind != SumKind_t::kTide;
  const double nearRate = m_nearRate, nearValue = m_nearValue;
  // The last three grid points: p before a before b.
  double pp = from - step, vp = 0, rp = 0, pa = from, va = 0, ra = 0;
  At(pp, &vp, &rp);
  At(pa, &va, &ra);
  double searched = from;  // the end of the last cells searched again
  std::vector<double> re, im, turnRe, turnIm;
  for (double day = std::floor(from / 86400.0) * 86400.0; day < to; day += 86400.0) {
    const int y = YearOf(day);
    // Only 1 and 2 January touch the blend and go through the slower At; on other days one year's
    // terms hold throughout.
    const bool blend = day >= SeamOf(y) - 86400.0 && day < SeamOf(y) + 86400.0;
    const SumYear_t& terms = Year(day >= SeamOf(y) ? y : y - 1);
    const std::size_t n = terms.amp.size();
    const double utc = day - m_zone * 3600.0;
    re.resize(n);
    im.resize(n);
    turnRe.resize(n);
    turnIm.resize(n);
    const double* amp = terms.amp.data();
    const double* omega = terms.omega.data();
    for (std::size_t i = 0; i < n; ++i) {
      // Each term is a vector at midnight that the loop below turns by a fixed angle per step,
      // saving the sines and cosines. Starting afresh each day keeps rounding errors from piling
      // up.
      const double arg = omega[i] * (utc - terms.utc0) + terms.phase[i];
      re[i] = amp[i] * std::cos(arg);
      im[i] = amp[i] * std::sin(arg);
      turnRe[i] = std::cos(omega[i] * step);
      turnIm[i] = std::sin(omega[i] * step);
    }
    double* zr = re.data();
    double* zi = im.data();
    const double* tr = turnRe.data();
    const double* ti = turnIm.data();
    for (int k = 1; k <= 240; ++k) {
      double sum = 0, rate = 0;
      for (std::size_t i = 0; i < n; ++i) {
        // The new real part waits in r because the imaginary part still needs the old one.
        const double r = zr[i] * tr[i] - zi[i] * ti[i];
        zi[i] = zr[i] * ti[i] + zi[i] * tr[i];
        zr[i] = r;
        sum += r;
        rate -= omega[i] * zi[i];
      }
      const double pb = day + k * step;
      if (pb <= from) continue;
      if (pb > to) break;
      double vb = 0, rb = 0;
      if (blend) At(pb, &vb, &rb);
      else Shape(sum, rate * 3600.0, &vb, &rb);
      if ((ra > 0) != (rb > 0)) out.push_back({ra > 0 ? 1 : 0, Place(pa, pb, true)});
      if (current && (va > 0) != (vb > 0)) out.push_back({2, Place(pa, pb, false)});
      // True when the middle of three points of one sign is near 0 and no further from it than its
      // neighbours, such as 0.3, 0.01, 0.2 with a limit of 0.02. The curve may cross and return
      // between grid points there, unseen by the sign tests above.
      const auto stand = [](double p, double a, double b, double near) {
        return (p > 0) == (a > 0) && (a > 0) == (b > 0) && std::fabs(a) < near && std::fabs(a) <= std::fabs(p) &&
               std::fabs(a) <= std::fabs(b);
      };
      const bool rateStand = stand(rp, ra, rb, nearRate);
      const bool valueStand = current && stand(vp, va, vb, nearValue);
      if (rateStand || valueStand) {
        // Starting no earlier than the last searched end keeps overlapping stretches from
        // reporting the same crossing twice.
        SearchAgain(std::max(pp, searched), pb, rateStand, valueStand, &out);
        searched = pb;
      }
      pp = pa;
      vp = va;
      rp = ra;
      pa = pb;
      va = vb;
      ra = rb;
    }
  }
  // A second search can add a time earlier than one already in the list.
  std::sort(out.begin(), out.end(), [](const SumTurn_t& a, const SumTurn_t& b) { return a.time < b.time; });
  return out;
}

int StationSum_t::YearOf(double local) {
  utl_date_type d{};
  const auto t = static_cast<utl_time_type>(std::floor(local));
  utl_cnv_date(&d, &t, utl_cnv_kind_date, 1);
  return d.year;
}

double StationSum_t::SeamOf(int y) const {
  auto it = m_seams.find(y);
  if (it == m_seams.end()) it = m_seams.emplace(y, TimeOf(static_cast<unsigned>(y), 1, 2)).first;
  return it->second;
}

// Turns holds the returned reference while At may add another year, so m_years must be a container
// whose elements stay put on insertion.
const SumYear_t& StationSum_t::Year(int y) const {
  auto it = m_years.find(y);
  if (it != m_years.end()) return it->second;
  SumYear_t t;
  t.utc0 = TimeOf(static_cast<unsigned>(y), 1, 1);
  for (std::size_t i = 0; i < m_s.oracle.size(); ++i) {
    const double speed = TideSpeed(m_s.oracle[i]);
    // The amplitudes as the station data holds them, in thousandths: the
    // small terms of a station of little range differ from the file's
    // by a tenth, enough to move or make a turn where the curve is flat.
    const double amplitude = m_s.records[i].amplitude / 1000.0;
    t.amp.push_back(TideNodeFactor(m_s.oracle[i], y) * amplitude);
    t.omega.push_back(speed / kRadToDeg / 3600.0);
    // Times are counted from the year's start in UTC while epochs count on the meridian's clock;
    // the offset is folded into the phase once.
    t.phase.push_back((speed * m_s.meridianHours + TideEquilibrium(m_s.oracle[i], y) - m_s.epoch[i]) /
                      kRadToDeg);
  }
  return m_years.emplace(y, std::move(t)).first->second;
}

void StationSum_t::Shape(double sum, double rate, double* v, double* r) const {
  const double s = m_s.datum.field[2] / 1000.0 + sum;
  if (m_kind != SumKind_t::kSquared) {
    *v = s;
    *r = rate;
    return;
  }
  // The root keeps the sum's sign: -4 gives -2. Its rate follows by the chain rule, so sum 4 with
  // rate 2 gives 0.5; the floor of 1e-9 avoids dividing by 0 at slack.
  const double root = std::sqrt(std::fabs(s));
  *v = s < 0 ? -root : root;
  *r = rate / (2.0 * std::max(root, 1e-9));
}

void StationSum_t::Plain(const SumYear_t& t, double utc, double* v, double* r) const {
  double sum = 0, rate = 0;
  for (std::size_t i = 0; i < t.amp.size(); ++i) {
    const double arg = t.omega[i] * (utc - t.utc0) + t.phase[i];
    sum += t.amp[i] * std::cos(arg);
    rate -= t.amp[i] * t.omega[i] * 3600.0 * std::sin(arg);
  }
  Shape(sum, rate, v, r);
}

// Walks the stretch in 20 s steps, looking only for the kinds asked for. The half second of slack
// lets the last step reach b despite rounding.
void StationSum_t::SearchAgain(double a, double b, bool rate, bool value, std::vector<SumTurn_t>* out) const {
  double va = 0, ra = 0;
  At(a, &va, &ra);
  for (double x = a + 20.0; x <= b + 0.5; x += 20.0) {
    double vx = 0, rx = 0;
    At(x, &vx, &rx);
    if (rate && (ra > 0) != (rx > 0)) out->push_back({ra > 0 ? 1 : 0, Place(x - 20.0, x, true)});
    if (value && (va > 0) != (vx > 0)) out->push_back({2, Place(x - 20.0, x, false)});
    va = vx;
    ra = rx;
  }
}

// The caller passes an interval over which the rate (turn) or value changes sign. Narrowing stops
// at a quarter of a second or after 40 rounds.
double StationSum_t::Place(double a, double b, bool turn) const {
  const auto f = [&](double t) {
    double v = 0, r = 0;
    At(t, &v, &r);
    return turn ? r : v;
  };
  // Regula falsi, Illinois: the end kept twice has its weight halved. The
  // answer is the end nearer the sign change by the sum's own value: on a
  // nearly straight stretch one end closes in on it while the other stays.
  double fa = f(a), fb = f(b);
  // wa and wb steer the next guess and may be halved; fa and fb stay true values for the final
  // choice of end.
  double wa = fa, wb = fb;
  int side = 0;
  for (int i = 0; i < 40 && b - a > 0.25; ++i) {
    // With ends 0 and 20 and weights -1 and 3 the guess is 5; once wb is halved to 1.5 it would be
    // 8, drawn towards the end that has not moved.
    double c = wb == wa ? (a + b) / 2 : b - wb * (b - a) / (wb - wa);
    // Written as a negation so that a guess that is not a number also falls back to the midpoint.
    if (!(c > a && c < b)) c = (a + b) / 2;
    const double fc = f(c);
    if (fc == 0) return c;
    if ((fc > 0) == (fa > 0)) {
      a = c;
      fa = wa = fc;
      if (side == -1) wb /= 2;
      side = -1;
    } else {
      b = c;
      fb = wb = fc;
      if (side == 1) wa /= 2;
      side = 1;
    }
  }
  return std::fabs(fa) < std::fabs(fb) ? a : b;
}

}  // namespace uuttest
