#include "uut/tide/UUT_TidePredict.h"

#include <cmath>
#include <cstdint>

#include "uut/UUT_Angle.h"
#include "uut/tide/UUT_TideHarmonic.h"
#include "uut/tide/UUT_TideShm.h"
#include "uut/tide/UUT_TideStream.h"

namespace {

constexpr float tdp_minute = 1.0f / 60.0f;
// A flat curve moves the start a minute at a time for at most a day; a
// search walks half-hour steps for at most two days before it gives up.
constexpr int tdp_flat_steps = 1440;
constexpr int tdp_walk_steps = 96;

// The extremum search over an integer derivative: fn(x, ok) -> int64.
template <typename F>
bool tdp_search(F deriv, float x, float step, bool rotary_minimum_fine, std::uint8_t* kind, float* at) {
  bool ok = true;
  std::int64_t g = deriv(x, &ok);
  for (int n = 0; g == 0; ++n) {
    if (!ok || n >= tdp_flat_steps) return false;
    x += tdp_minute;
    g = deriv(x, &ok);
  }
  if (!ok) return false;
  *kind = ((step > 0) != (g <= 0)) ? 1 : 0;
  const float tolerance = (rotary_minimum_fine && *kind == 0) ? tdp_minute / 2 : tdp_minute;
  bool changed = false;
  int walked = 0;
  while (std::fabs(step) > tolerance) {
    x += step;
    const std::int64_t h = deriv(x, &ok);
    if (!ok) return false;
    if ((g < 0) != (h < 0)) {
      step *= -0.5f;
      changed = true;
    } else if (changed) {
      step *= 0.5f;
    } else if (++walked > tdp_walk_steps) {
      return false;
    }
    g = h;
  }
  *at = x;
  return true;
}

void tdp_apply_subordinate(const tide_subordinate_record* c, tide_work_event* e) {
  if (c == nullptr) return;
  if (e->kind == tide_event_high) {
    e->height = e->height * (c->high_ratio / 100.0f) + c->high_diff / 10.0f;
    e->hour += c->high_time / 60.0f;
  } else {
    e->height = e->height * (c->low_ratio / 100.0f) + c->low_diff / 10.0f;
    e->hour += c->low_time / 60.0f;
  }
}

// The working list reaches half an hour beyond both ends of the day: an
// event the search places across an end by its last step is in it, and so
// is a slack between it and its neighbour.
constexpr float tdp_reach = 0.5f;

// The window search shared by tides and currents: find(x, step, out) finds
// one event (search hour set, corrections applied).
template <typename E, typename Find>
bool tdp_window(const tide_work_area& work, Find find, E* out, int* count) {
  const float end = (work.now_hour != work.h0 ? work.now_hour : work.h0) + 24.0f + tdp_reach;
  E e{};
  if (!find(work.h0, -0.5f, &e)) return false;
  for (int again = 0; e.hour >= work.h0 - tdp_reach; ++again) {
    if (again >= tide_max_events || !find(e.search_hour - 0.5f, -0.5f, &e)) return false;
  }
  int n = 0;
  out[n++] = e;
  while (n < tide_max_events && out[n - 1].hour < end) {
    if (!find(out[n - 1].search_hour + 0.5f, 0.5f, &e)) return false;
    out[n++] = e;
  }
  *count = n;
  return true;
}

// Seconds on the caller's scale of an hour on the day's, and back.
std::int64_t tdp_time(const tide_work_area& work, float hour) {
  if (work.simplified) {
    return static_cast<std::int64_t>(work.start) + static_cast<std::int64_t>((hour - work.now_hour) * 3600.0f);
  }
  return tide_hours_to_time(work, hour);
}

float tdp_hour(const tide_work_area& work, std::int64_t time) {
  if (work.simplified) {
    return work.now_hour + static_cast<float>(static_cast<double>(time - static_cast<std::int64_t>(work.start)) / 3600.0);
  }
  return static_cast<float>(static_cast<double>(time - tide_year_start(work.year) - work.offset) / 3600.0);
}

// Writes the events the day lists alternately, kind 1 first: the largest
// remaining value of kind 1, then the smallest of kind 0; a kind with none
// left is skipped. Returns the number written.
template <typename E, typename Value, typename Emit>
std::uint32_t tdp_alternate(const E* list, int count, std::uint32_t capacity, Value value, Emit emit) {
  bool taken[tide_max_events] = {};
  std::uint32_t written = 0;
  std::uint8_t want = 1;
  for (int round = 0; round < 2 * tide_max_events && written < capacity; ++round) {
    int best = -1;
    for (int i = 0; i < count && i < tide_max_events; ++i) {
      if (taken[i] || list[i].kind != want || !list[i].inside) continue;
      if (best < 0 || (want == 1 ? value(list[i]) > value(list[best]) : value(list[i]) < value(list[best]))) best = i;
    }
    want = want == 1 ? 0 : 1;
    if (best < 0) continue;
    taken[best] = true;
    emit(written++, list[best]);
  }
  return written;
}

// Which day lists an event near midnight must not hang on where each
// day's search stopped: the days either side search from different hours
// and place one turn a minute or two apart, so a turn the one placed just
// after midnight and the other just before it was listed by neither day, or
// by both. An event within a quarter hour of either end of the day is
// placed again on a two-minute grid laid from the start hour of the day
// that begins at that end, in that day's tables, and halved to the float's
// resolution: every day that asks holds the same time for it, and the day
// that time falls in lists it.
constexpr std::int64_t tdp_edge = 900;
constexpr int tdp_grid_reach = 15;  // cells either way: half an hour

// The hour at which negative(x, ok) turns from `from` to the other value,
// in the grid cell nearest `guess` where it does; false when no cell within
// reach turns that way.
template <typename Negative>
bool tdp_grid_turn(const tide_work_area& w, Negative negative, bool from, float guess, float* at) {
  const double origin = w.now_hour;
  const auto point = [&](long k) { return static_cast<float>(origin + static_cast<double>(k) / 30.0); };
  const long k0 = std::lround((static_cast<double>(guess) - origin) * 30.0);
  std::int8_t sign[2 * tdp_grid_reach + 2] = {};
  bool ok = true;
  const auto negative_at = [&](int i) {
    if (sign[i] == 0) sign[i] = negative(point(k0 - tdp_grid_reach + i), &ok) ? 1 : 2;
    return sign[i] == 1;
  };
  // Cells 0, -1, +1, -2, ... from the one that holds `guess`.
  for (int d = 0; d <= 2 * tdp_grid_reach; ++d) {
    const int c = d % 2 == 0 ? d / 2 : -(d + 1) / 2;
    const int i = c + tdp_grid_reach;
    const bool turns = negative_at(i) == from && negative_at(i + 1) != from;
    if (!ok) return false;
    if (!turns) continue;
    float lo = point(k0 + c);
    float hi = point(k0 + c + 1);
    for (int n = 0; n < 40; ++n) {
      const float mid = lo + (hi - lo) * 0.5f;
      if (!(mid > lo && mid < hi)) break;
      (negative(mid, &ok) == from ? lo : hi) = mid;
    }
    *at = hi;
    return ok;
  }
  return false;
}

// The work area of the day after, made when an event lies near the day's
// end.
struct tdp_next_day {
  tide_work_area work{};
  shm_work_area shm{};
  bool tried = false;
  bool ready = false;
  tdp_next_day() = default;
  tdp_next_day(const tdp_next_day&) = delete;
  tdp_next_day& operator=(const tdp_next_day&) = delete;
  ~tdp_next_day() {
    if (ready) tide_free_tables(&work);
  }
  template <typename Prepare>
  const tide_work_area* get(utl_time_type start, Prepare prepare) {
    if (!tried) {
      tried = true;
      ready = start <= 0xFFFFFFFFu - 86400u && prepare(start + 86400u, &work, &shm);
    }
    return ready ? &work : nullptr;
  }
};

// Sets each event's time and whether the day from the work area's start
// lists it: [start, start + 24 h). place(at, guess, i, e) places event i
// again in work area `at` from the search hour `guess` (on at's scale);
// next() is the following day's work area or null.
template <typename E, typename Place, typename Next>
void tdp_assign_days(const tide_work_area& work, E* list, int n, Place place, Next next) {
  const auto start = static_cast<std::int64_t>(work.start);
  const std::int64_t end = start + 86400;
  for (int i = 0; i < n; ++i) {
    E& e = list[i];
    e.time = tdp_time(work, e.hour);
    const tide_work_area* at = nullptr;
    if (std::llabs(e.time - start) < tdp_edge) at = &work;
    else if (std::llabs(e.time - end) < tdp_edge) at = next();
    E again = e;
    if (at != nullptr && place(*at, tdp_hour(*at, e.time) - (e.hour - e.search_hour), i, &again)) {
      const float shift = again.hour - again.search_hour;
      e = again;
      e.time = tdp_time(*at, again.hour);
      e.hour = tdp_hour(work, e.time);
      e.search_hour = e.hour - shift;
    }
    e.inside = e.time >= start && e.time < end;
  }
}

// The half-cosine between two events: from (t0, v0) to (t1, v1).
float tdp_half_cosine(float t0, float v0, float t1, float v1, float e) {
  const float range = std::fabs(v1 - v0);
  const float base = std::fmin(v0, v1);
  const float rate = static_cast<float>(utl_pi) / (t1 - t0);
  const float phase = v1 < v0 ? 0.0f : static_cast<float>(utl_pi);
  return base + range * (1.0f + std::cos(rate * (e - t0) + phase)) / 2.0f;
}

// Index of the event pair enclosing e, -1 when e lies outside.
template <typename E>
int tdp_enclosing(const E* list, int count, float e) {
  for (int i = 0; i + 1 < count; ++i) {
    if (list[i].hour <= e && e <= list[i + 1].hour) return i;
  }
  return -1;
}

bool tdp_tide_series(const tide_station_data& station, const tide_work_area& work, const tide_work_event* list,
                     int n, float* series, std::uint32_t count) {
  const bool metres = !work.simplified;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float e = count > 1 ? work.now_hour + static_cast<float>(i) * 24.0f / static_cast<float>(count - 1)
                              : work.now_hour;
    float v = 0;
    if (station.series_flag) {
      const int k = tdp_enclosing(list, n, e);
      if (k < 0) return false;
      v = tdp_half_cosine(list[k].hour, list[k].height, list[k + 1].hour, list[k + 1].height, e);
    } else {
      bool ok = true;
      v = tide_value_seamed(work, e, false, &ok);
      if (!ok) return false;
    }
    series[i] = metres ? v * tide_feet_to_metres : v;
  }
  return true;
}

}  // namespace

namespace {

// The search's integer rate (derivative times 65536, truncated).
std::int64_t tdp_tide_rate(const tide_work_area& work, float h, bool* ok) {
  return static_cast<std::int64_t>(std::trunc(static_cast<double>(tide_value_seamed(work, h, true, ok))));
}

// The event of a kind at a search hour, corrected for a subordinate
// station (corrections may be null).
bool tdp_tide_event(const tide_work_area& work, std::uint8_t kind, float at,
                    const tide_subordinate_record* corrections, tide_work_event* out) {
  bool ok = true;
  out->kind = kind;
  out->height = tide_value_seamed(work, at, false, &ok);
  out->hour = at;
  out->search_hour = at;
  tdp_apply_subordinate(corrections, out);
  return ok;
}

}  // namespace

bool tide_find_extremum(const tide_work_area& work, float x, float step, tide_work_event* out) {
  auto deriv = [&](float h, bool* ok) { return tdp_tide_rate(work, h, ok); };
  std::uint8_t kind = 0;
  float at = x;
  if (!tdp_search(deriv, x, step, false, &kind, &at)) return false;
  return tdp_tide_event(work, kind, at, nullptr, out);
}

bool tide_find_extrema(const tide_work_area& work, const tide_subordinate_record* corrections,
                       tide_work_event* out, int* count) {
  auto find = [&](float x, float step, tide_work_event* e) {
    if (!tide_find_extremum(work, x, step, e)) return false;
    tdp_apply_subordinate(corrections, e);
    return true;
  };
  return tdp_window(work, find, out, count);
}

void tide_select_events(const tide_work_event* list, int count, bool metres, tide_event_record* events,
                        std::uint32_t capacity) {
  const std::uint32_t written = tdp_alternate(list, count, capacity, [&](const tide_work_event& e) {
    return e.height;
  }, [&](std::uint32_t k, const tide_work_event& e) {
    events[k] = {e.kind, static_cast<std::int32_t>(e.time), metres ? e.height * tide_feet_to_metres : e.height};
  });
  for (std::uint32_t i = written; i < capacity; ++i) events[i] = {tide_event_empty, 0, 0.0f};
}

bool tide_prepare_day(const tide_station_data& station, utl_time_type start, std::int32_t offset,
                      tide_work_area* work, shm_work_area* shm) {
  *work = tide_work_area{};
  utl_date_type date{};
  if (station.kind == tide_kind_simplified) {
    const std::int64_t t2 = static_cast<std::int64_t>(start) - offset;
    if (station.method == nullptr || t2 < 0 || t2 > 0xFFFFFFFFll) return false;
    const utl_time_type day = start;
    if (!utl_cnv_date(&date, &day, utl_cnv_kind_date, 1)) return false;
    work->simplified = 1;
    work->start = start;
    work->offset = offset;
    work->h0 = -static_cast<float>(offset) / 3600.0f;
    work->now_hour = static_cast<float>(start % 86400) / 3600.0f + work->h0;
    if (!shm_build(date, *static_cast<const shm_block_type*>(station.method), shm)) return false;
    shm->day_start = work->h0;
    work->shm = shm;
    return true;
  }
  if (!tide_day_setup(start, offset, station.kind == tide_kind_foreman, work)) return false;
  const std::int64_t midnight = static_cast<std::int64_t>(start) - offset;
  const utl_time_type day = static_cast<utl_time_type>(midnight - midnight % 86400);
  if (!utl_cnv_date(&date, &day, utl_cnv_kind_date, 1)) return false;
  // Yearly tables take the year of the hour scale (1 January belongs to
  // the year before).
  if (!work->monthly) date = {1, 1, work->year};
  return tide_build_tables(station, work, date);
}

int tide_predict_day(const tide_station_data& station, utl_time_type start, std::int32_t offset,
                     tide_event_record* events, std::uint32_t capacity, float* series, std::uint32_t count) {
  tide_work_area work{};
  shm_work_area shm{};
  if (!tide_prepare_day(station, start, offset, &work, &shm)) {
    tide_free_tables(&work);
    return 0;
  }
  tide_work_event list[tide_max_events];
  int n = 0;
  const auto* corrections = work.simplified ? nullptr : static_cast<const tide_subordinate_record*>(station.method);
  bool ok = tide_find_extrema(work, corrections, list, &n);
  if (ok) {
    tdp_next_day next;
    const auto place = [&](const tide_work_area& at, float guess, int, tide_work_event* e) {
      const auto negative = [&](float h, bool* fine) { return tdp_tide_rate(at, h, fine) < 0; };
      float x = 0;
      return tdp_grid_turn(at, negative, e->kind == tide_event_low, guess, &x) &&
             tdp_tide_event(at, e->kind, x, corrections, e);
    };
    tdp_assign_days(work, list, n, place, [&] {
      return next.get(start, [&](utl_time_type t, tide_work_area* w, shm_work_area* s) {
        return tide_prepare_day(station, t, offset, w, s);
      });
    });
  }
  if (ok && events != nullptr && capacity > 0) tide_select_events(list, n, !work.simplified, events, capacity);
  int result = ok ? 1 : 0;
  if (ok && series != nullptr && count > 0) result = tdp_tide_series(station, work, list, n, series, count) ? 1 : 0;
  tide_free_tables(&work);
  return result;
}

// ---------------------------------------------------------------------------
// Currents.

namespace {

constexpr float tdp_deg_to_rad = static_cast<float>(utl_pi / 180.0);

void tdp_rotary(const tide_work_area& work, float x, float* speed, float* direction, bool* ok) {
  const float east = current_value_seamed(work, x, false, 0, ok);
  const float north = current_value_seamed(work, x, false, 1, ok);
  current_speed_direction(east, north, speed, direction);
}

}  // namespace

namespace {

// The search's integer rate: of the signed speed, or of half the squared
// speed of a rotary current.
std::int64_t tdp_current_rate(const tide_work_area& work, float h, bool* ok) {
  if (!work.rotary) {
    return static_cast<std::int64_t>(std::trunc(static_cast<double>(current_value_seamed(work, h, true, 0, ok))));
  }
  const double e = current_value_seamed(work, h, false, 0, ok);
  const double n = current_value_seamed(work, h, false, 1, ok);
  const double de = current_value_seamed(work, h, true, 0, ok);
  const double dn = current_value_seamed(work, h, true, 1, ok);
  return static_cast<std::int64_t>(std::trunc(de * e + dn * n));
}

// The maximum of a kind at a search hour, with its corrections (c may be
// null).
bool tdp_current_event(const tide_work_area& work, const current_correction_record* c, std::uint8_t kind, float at,
                       current_work_event* out) {
  bool ok = true;
  out->kind = kind;
  out->hour = at;
  out->search_hour = at;
  if (work.rotary) {
    tdp_rotary(work, at, &out->speed, &out->direction, &ok);
    return ok;
  }
  out->speed = current_value_seamed(work, at, false, 0, &ok);
  out->direction = c ? (kind == current_event_flood ? c->flood_direction : c->ebb_direction) * tdp_deg_to_rad : 0.0f;
  if (c != nullptr) {
    if (kind == current_event_flood) {
      out->speed *= c->flood_ratio / 100.0f;
      out->hour += c->flood_time / 60.0f;
    } else {
      out->speed *= c->ebb_ratio / 100.0f;
      out->hour += c->ebb_time / 60.0f;
    }
  }
  return ok;
}

// A slack water at a search hour; falling: from flood to ebb.
current_work_event tdp_slack_event(const current_correction_record* c, bool falling, float at) {
  float shift = 0;
  if (c != nullptr) shift = (falling ? c->slack_ebb_time : c->slack_flood_time) / 60.0f;
  return {current_event_slack, 0.0f, -1.0f, at + shift, at, 0, false};
}

}  // namespace

bool current_find_max(const tide_work_area& work, const current_correction_record* c, float x, float step,
                      current_work_event* out) {
  auto deriv = [&](float h, bool* ok) { return tdp_current_rate(work, h, ok); };
  std::uint8_t kind = 0;
  float at = x;
  if (!tdp_search(deriv, x, step, work.rotary != 0, &kind, &at)) return false;
  return tdp_current_event(work, c, kind, at, out);
}

namespace {

// The slack between two maxima (search hours), false when none is found;
// falling: the current turns from flood to ebb there. The walk's last step
// ends at the second maximum: a slack just before a weak one lies within
// the step that would pass it, and the walk had ended there without it.
bool tdp_find_slack(const tide_work_area& work, float from, float to, float* at, bool* falling, bool* ok) {
  float x = from;
  float step = 0.5f;
  float prev = current_value_seamed(work, x, false, 0, ok);
  *falling = !(prev < 0);
  bool changed = false;
  for (int n = 0; n < 4 * tdp_walk_steps && (changed || x < to); ++n) {
    if (!changed && x + step > to) step = to - x;
    x += step;
    const float v = current_value_seamed(work, x, false, 0, ok);
    if (!*ok) return false;
    if (v == 0.0f) {
      *at = x;
      return true;
    }
    if ((v < 0) != (prev < 0)) {
      step *= -0.5f;
      changed = true;
    } else if (changed) {
      step *= 0.5f;
    }
    prev = v;
    if (std::fabs(step) <= tdp_minute) {
      *at = x;
      return changed;
    }
  }
  return false;
}

std::uint32_t tdp_select_currents(const current_work_event* list, int n, const current_work_event* slacks, int ns,
                                  current_event_record* events, std::uint32_t capacity) {
  std::uint32_t written = tdp_alternate(list, n, capacity, [&](const current_work_event& e) {
    return e.speed;
  }, [&](std::uint32_t k, const current_work_event& e) {
    events[k] = {e.kind, static_cast<std::int32_t>(e.time), e.speed, e.direction};
  });
  for (int i = 0; i < ns && written < capacity; ++i) {
    if (!slacks[i].inside) continue;
    events[written++] = {current_event_slack, static_cast<std::int32_t>(slacks[i].time), 0.0f, -1.0f};
  }
  for (std::uint32_t i = written; i < capacity; ++i) events[i] = {current_event_empty, 0, 0.0f, 0.0f};
  return written;
}

// The curve between two current events, a quarter cosine at a slack.
float tdp_current_curve(const current_work_event& a, const current_work_event& b, float e) {
  const float pi = static_cast<float>(utl_pi);
  if (a.kind == current_event_slack || b.kind == current_event_slack) {
    const float rate = (pi / 2) / (b.hour - a.hour);
    if (a.kind == current_event_slack) {
      const float phase = b.speed < 0 ? pi / 2 : 3 * pi / 2;
      return std::fabs(b.speed) * std::cos(rate * (e - a.hour) + phase);
    }
    const float phase = a.speed < 0 ? pi : 0.0f;
    return std::fabs(a.speed) * std::cos(rate * (e - a.hour) + phase);
  }
  return tdp_half_cosine(a.hour, a.speed, b.hour, b.speed, e);
}

bool tdp_current_series(const current_station_data& station, const tide_work_area& work,
                        const current_correction_record* c, const current_work_event* merged, int nm,
                        current_series_pair* series, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const float e = count > 1 ? work.now_hour + static_cast<float>(i) * 24.0f / static_cast<float>(count - 1)
                              : work.now_hour;
    bool ok = true;
    float speed = 0;
    float direction = 0;
    if (station.series_flag) {
      const int k = tdp_enclosing(merged, nm, e);
      if (k < 0) return false;
      speed = tdp_current_curve(merged[k], merged[k + 1], e);
      direction = merged[speed > 0 ? (merged[k].kind == current_event_flood ? k : k + 1)
                                   : (merged[k].kind == current_event_ebb ? k : k + 1)]
                      .direction;
    } else if (work.rotary) {
      tdp_rotary(work, e, &speed, &direction, &ok);
    } else {
      speed = current_value_seamed(work, e, false, 0, &ok);
    }
    if (!ok) return false;
    if (!work.rotary && c != nullptr) {
      direction = (speed > 0 ? c->flood_direction : c->ebb_direction) * tdp_deg_to_rad;
    }
    series[i] = {speed, direction};
  }
  return true;
}

}  // namespace

bool current_prepare_day(const current_station_data& station, utl_time_type start, std::int32_t offset,
                         tide_work_area* work) {
  *work = tide_work_area{};
  const bool rotary = station.kind == current_kind_rotary;
  if (!tide_day_setup(start, offset, rotary, work)) return false;
  const auto* c = rotary ? nullptr : static_cast<const current_correction_record*>(station.method);
  work->rotary = rotary ? 1 : 0;
  work->sqrt_mode = (c != nullptr && c->kind == 2) ? 1 : 0;
  const std::int64_t midnight = static_cast<std::int64_t>(start) - offset;
  const utl_time_type day = static_cast<utl_time_type>(midnight - midnight % 86400);
  utl_date_type date{};
  if (!utl_cnv_date(&date, &day, utl_cnv_kind_date, 1)) return false;
  if (!work->monthly) date = {1, 1, work->year};
  return current_build_tables(station, work, date);
}

int current_predict_day(const current_station_data& station, utl_time_type start, std::int32_t offset,
                        current_event_record* events, std::uint32_t capacity, current_series_pair* series,
                        std::uint32_t count) {
  if (station.kind == current_kind_stream) {
    return stream_predict_day(station, start, offset, events, capacity, series, count);
  }
  tide_work_area work{};
  if (!current_prepare_day(station, start, offset, &work)) {
    tide_free_tables(&work);
    return 0;
  }
  const bool rotary = work.rotary != 0;
  const auto* c = rotary ? nullptr : static_cast<const current_correction_record*>(station.method);

  current_work_event list[tide_max_events];
  int n = 0;
  auto find = [&](float x, float step, current_work_event* e) { return current_find_max(work, c, x, step, e); };
  bool ok = tdp_window(work, find, list, &n);
  current_work_event slacks[tide_max_events];
  bool falling[tide_max_events] = {};
  int ns = 0;
  if (ok && !rotary) {
    for (int i = 0; i + 1 < n && ok; ++i) {
      // The way the current turns comes from the current itself: where the
      // search stepped over a weak maximum and its neighbour, two maxima of
      // one kind follow each other.
      float at = 0;
      if (!tdp_find_slack(work, list[i].search_hour, list[i + 1].search_hour, &at, &falling[ns], &ok)) continue;
      slacks[ns] = tdp_slack_event(c, falling[ns], at);
      ++ns;
    }
  }
  if (ok) {
    tdp_next_day next;
    const auto following = [&] {
      return next.get(start, [&](utl_time_type t, tide_work_area* w, shm_work_area*) {
        return current_prepare_day(station, t, offset, w);
      });
    };
    const auto maximum = [&](const tide_work_area& at, float guess, int, current_work_event* e) {
      const auto negative = [&](float h, bool* fine) { return tdp_current_rate(at, h, fine) < 0; };
      float x = 0;
      return tdp_grid_turn(at, negative, e->kind == current_event_ebb, guess, &x) &&
             tdp_current_event(at, c, e->kind, x, e);
    };
    tdp_assign_days(work, list, n, maximum, following);
    const auto slack = [&](const tide_work_area& at, float guess, int i, current_work_event* e) {
      const auto negative = [&](float h, bool* fine) { return current_value_seamed(at, h, false, 0, fine) < 0; };
      float x = 0;
      if (!tdp_grid_turn(at, negative, !falling[i], guess, &x)) return false;
      *e = tdp_slack_event(c, falling[i], x);
      return true;
    };
    tdp_assign_days(work, slacks, ns, slack, following);
  }
  if (ok && events != nullptr && capacity > 0) tdp_select_currents(list, n, slacks, ns, events, capacity);
  int result = ok ? 1 : 0;
  if (ok && series != nullptr && count > 0) {
    // Maxima and slacks in time order.
    current_work_event merged[2 * tide_max_events];
    int nm = 0;
    int a = 0;
    int b = 0;
    while (a < n || b < ns) {
      if (b >= ns || (a < n && list[a].hour <= slacks[b].hour)) merged[nm++] = list[a++];
      else merged[nm++] = slacks[b++];
    }
    result = tdp_current_series(station, work, c, merged, nm, series, count) ? 1 : 0;
  }
  tide_free_tables(&work);
  return result;
}
