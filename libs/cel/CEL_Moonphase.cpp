/*
 * Turns a place and an instant into a moon picture and a phase sentence. The constructor and
 * Update both store the inputs, then work out the sentence, then the picture, so the two describe
 * the same inputs. The sentence comes from day counts for the local calendar day, while the
 * picture takes the phase angle at the instant itself and paints it as a shadow over a full moon
 * image. The latitude only decides which side is dark.
 */
#include "cel/CEL_Moonphase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "agg/AGG_Renderer.h"
#include "cel/CEL_Calendar.h"
#include "cel/CEL_Images.h"
#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"
#include "uut/UUT_MoonPhase.h"
#include "win/WIN_ResourceString.h"

namespace cel {

namespace {

constexpr unsigned kTextFullMoon = 10311;
constexpr unsigned kTextNewMoon = 10312;
// By kind 0 to 3: the plural and the singular sentence.
constexpr unsigned kPluralText[4] = {10307, 10309, 10308, 10310};
constexpr unsigned kSingularText[4] = {10324, 10326, 10325, 10327};
constexpr gdi::Color_t kShadow = 0xFF000000u;

}  // namespace

PhaseChoice_t ChooseNearestPhase(const std::function<std::uint8_t(std::uint8_t kind)>& daysTo) {
  PhaseChoice_t best;
  // Counts of 20, 9, 5 and 24 in this order move the choice from kind 0 to 2 and then to 1, which
  // wins with 5. A count of 255 never replaces the initial choice, because the comparison is
  // strict.
  for (const std::uint8_t kind : {kDaysToNewMoon, kDaysFromNewMoon, kDaysToFullMoon, kDaysFromFullMoon}) {
    const std::uint8_t count = daysTo(kind);
    if (count < best.count) {
      best.kind = kind;
      best.count = count;
    }
    if (count == 0) break;
  }
  return best;
}

std::wstring PhaseSentence(const PhaseChoice_t& choice) {
  // The kind indexes the four-entry text tables below, so it is checked first.
  glo::Assert(choice.kind < 4, __FILE__, __LINE__);
  if (choice.count == 0) {
    const bool full = choice.kind == kDaysToFullMoon || choice.kind == kDaysFromFullMoon;
    return win::ResourceString_t(full ? kTextFullMoon : kTextNewMoon, __FILE__, __LINE__).Get();
  }
  const unsigned id = choice.count == 1 ? kSingularText[choice.kind] : kPluralText[choice.kind];
  return win::ResourceString_t(id, __FILE__, __LINE__).Format(std::to_wstring(choice.count), __FILE__, __LINE__);
}

int MoonDarkWidth(double g, int width) {
  // For a width of 200, g = 0 gives 100.5, cut to 100; g = 1 gives 200 and g = -1 gives 0. Adding
  // 0.5 before the cut rounds to the nearest pixel.
  return static_cast<int>((100 - (1 - g) * 50) / 100 * width + 0.5);
}

void PaintMoonShadow(gdi::DibSection_t& picture, double g, int side) {
  const int w = picture.GetWidth();
  const int h = picture.GetHeight();
  const int darkWidth = MoonDarkWidth(g, w);
  // The rounded width decides: a shadow narrower than half a pixel counts as full moon and leaves
  // the picture untouched.
  if (darkWidth == 0 && g < 0) return;  // full moon
  agg::Renderer_t renderer(picture);
  if (darkWidth == w && g > 0) {  // new moon
    renderer.SetSolidBrush(kShadow);
    renderer.SetSolidPen(kShadow, 2);
    renderer.FillRectangle(gdi::Rect_t(0, 0, float(w), float(h)));
    renderer.DrawRectangle(gdi::Rect_t(0, 0, float(w), float(h)));
    return;
  }
  // One half-ellipse per pixel column from the limb towards the terminator;
  // past the centre column the arcs take the inner half of their ellipse.
  renderer.SetSolidPen(kShadow, 3);
  const int half = w / 2;
  const bool fromRight = side == 1;
  bool clockwise = fromRight;
  // The sign of i only sets the direction of travel; m is the column. With a width of 100 and a
  // dark width of 30, darkening from the right runs m from 100 down to 70, and from the left from
  // 0 up to 30.
  const int first = fromRight ? -w : 0;
  const int last = fromRight ? darkWidth - w : darkWidth;
  for (int i = first; i <= last; ++i) {
    const int m = std::abs(i);
    // Columns m and w - m share one ellipse: with a width of 100, both 40 and 60 give the one from
    // 40 to 60. Flipping the direction at the centre selects its other half, so the shadow keeps
    // advancing instead of retracing itself.
    if (m == half) clockwise = !clockwise;
    const float x1 = float(std::min(m, w - m));
    const float x2 = float(std::max(m, w - m));
    renderer.DrawArc(gdi::Point_t((x1 + x2) / 2, h / 2.0f), gdi::Point_t((x2 - x1) / 2, h / 2.0f), 0, 180,
                     clockwise);
  }
}

double GetMachineUtcOffsetMinutes() {
  return std::trunc(glo::GetUtcOffsetAt(glo::Time_t()).GetSeconds() / 60.0);
}

MoonPhase_t::MoonPhase_t(const geo::Position_t& position, const glo::Time_t& time, double utcOffsetMinutes,
                         float width, float height)
    : m_position(position), m_time(time), m_utcOffsetMinutes(utcOffsetMinutes), m_width(width), m_height(height) {
  ComputeText();
  RenderPicture();
}

MoonPhase_t::~MoonPhase_t() = default;

void MoonPhase_t::Update(const geo::Position_t& position, const glo::Time_t& time, double utcOffsetMinutes,
                         float width, float height) {
  // Dropped before the inputs change, so the old picture cannot be returned for the new place and
  // time. References obtained earlier from GetPicture end here.
  m_picture.reset();
  m_position = position;
  m_time = time;
  m_utcOffsetMinutes = utcOffsetMinutes;
  m_width = width;
  m_height = height;
  ComputeText();
  RenderPicture();
}

const gdi::DibSection_t& MoonPhase_t::GetPicture() const {
  glo::Assert(m_picture != nullptr, __FILE__, __LINE__);
  return *m_picture;
}

void MoonPhase_t::ComputeText() {
  const std::time_t at = m_time.GetSeconds();
  std::tm local{};
  glo::Assert(localtime_r(&at, &local) != nullptr, __FILE__, __LINE__);
  const auto day = static_cast<utl_time_type>(GetEpochDayStart(local));
  // The day above starts at midnight in the computer's zone; the caller's offset goes with it in
  // whole minutes, any fraction cut off.
  const auto offset = static_cast<std::int32_t>(m_utcOffsetMinutes);
  m_text = PhaseSentence(
      ChooseNearestPhase([&](std::uint8_t kind) { return utl_moon_phase_days(day, kind, offset); }));
}

void MoonPhase_t::RenderPicture() {
  const int w = static_cast<int>(m_width);
  const int h = static_cast<int>(m_height);
  m_picture = std::make_unique<gdi::DibSection_t>(w, h);
  utl_moon_phase_angle_type angle{};
  // The zero offset makes the fields UTC, so the angle belongs to the instant and not to the start
  // of the local day.
  utl_moon_phase_angle(static_cast<utl_time_type>(GetEpochSeconds(m_time.GetFields(glo::TimeSpan_t(0)))), &angle);
  {
    // This scope ends the first renderer before PaintMoonShadow opens its own on the same picture.
    const std::unique_ptr<gdi::DibSection_t> moon = LoadCelestialImage(kFullMoonImage);
    agg::Renderer_t renderer(*m_picture);
    renderer.DrawImage(gdi::Rect_t(0, 0, float(w), float(h)), *moon);
  }
  // Seen from the south the picture is mirrored; the equator counts as north.
  const int side = m_position.GetLatitude() < 0 ? -angle.sign : angle.sign;
  PaintMoonShadow(*m_picture, angle.cosine, side);
}

}  // namespace cel
