#pragma once
// The moon phase for a place and a time: a picture of the moon with its
// unlit part painted black, as seen from the place's hemisphere, and the
// sentence of how many days it is until or since the nearest new or full
// moon. The sentence counts days by the computer's own zone and its offset
// at the moment the model is made, whatever the user chose for showing
// times.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_Time.h"

namespace gdi {
class DibSection_t;
}

namespace cel {

// The phase kinds of the sentence, as the sun and moon routines number them.
enum : std::uint8_t { kDaysToNewMoon = 0, kDaysToFullMoon = 1, kDaysFromNewMoon = 2, kDaysFromFullMoon = 3 };

struct PhaseChoice_t {
  std::uint8_t kind = kDaysToNewMoon;
  std::uint8_t count = 255;
};
// The kinds tried in the order 0, 2, 1, 3: the smallest count wins, a tie
// keeps the kind tried first, and the first count of 0 ends the search.
PhaseChoice_t ChooseNearestPhase(const std::function<std::uint8_t(std::uint8_t kind)>& daysTo);
// "New moon." (10312) or "Full moon." (10311) for a count of 0; else the
// singular (10324-10327) or plural (10307-10310) sentence of the kind.
std::wstring PhaseSentence(const PhaseChoice_t& choice);

// The unlit part painted over the full moon already in the picture: g is
// the cosine of the moon's elongation (1 at new moon, -1 at full moon), side
// +1 darkens from the right limb (a waning moon seen from the north), -1 from
// the left.
void PaintMoonShadow(gdi::DibSection_t& picture, double g, int side);
// The dark width of that painting: the fraction (1 + g) / 2 of the width,
// rounded.
int MoonDarkWidth(double g, int width);

// The computer's UTC offset now, in whole minutes (daylight saving included).
double GetMachineUtcOffsetMinutes();

class MoonPhase_t {
 public:
  MoonPhase_t(const geo::Position_t& position, const glo::Time_t& time, double utcOffsetMinutes, float width,
              float height);
  ~MoonPhase_t();
  MoonPhase_t(const MoonPhase_t&) = delete;
  MoonPhase_t& operator=(const MoonPhase_t&) = delete;

  void Update(const geo::Position_t& position, const glo::Time_t& time, double utcOffsetMinutes, float width,
              float height);

  const std::wstring& GetText() const { return m_text; }
  const gdi::DibSection_t& GetPicture() const;
  const geo::Position_t& GetPosition() const { return m_position; }
  const glo::Time_t& GetTime() const { return m_time; }

 private:
  void ComputeText();
  void RenderPicture();

  geo::Position_t m_position;
  glo::Time_t m_time;
  double m_utcOffsetMinutes;
  std::wstring m_text;
  std::unique_ptr<gdi::DibSection_t> m_picture;
  float m_width;
  float m_height;
};

}  // namespace cel
