#pragma once
// The position formats ("grids"): each writes a WGS 84 position as the text
// the user reads, in a datum the caller chooses, and reads such text back.
// Datum shifts happen only here, at the text boundary.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Datum.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"
#include "geo/GEO_RadianPosition.h"

namespace geo {

// A position as text, with its height in the text's datum (absent when the
// position has none).
struct PositionText_t {
  std::wstring text;
  OptionalDouble_t altitude;

  PositionText_t() = default;
  PositionText_t(std::wstring t, const OptionalDouble_t& a = {}) : text(std::move(t)), altitude(a) {}  // NOLINT
};

// One grid line: its end points (WGS 84) and the text that belongs to it.
struct GridLine_t {
  Polyline_t line;
  std::wstring label;
};
using GridLines_t = std::vector<GridLine_t>;

// A position format. Grids are immutable: every operation is const and keeps
// no state, so one object may serve any number of callers.
class Grid_t {
 public:
  virtual ~Grid_t() = default;

  // The text of the position in this grid and the datum; the altitude is the
  // height shifted into the datum. A position the grid cannot express throws
  // glo::OutOfRange_t.
  virtual PositionText_t Format(const Position_t& position, const Datum_t& datum) const = 0;
  // The latitude or longitude part alone: lat/lon grids only; the others
  // fail with glo::Assert_t.
  virtual std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const = 0;
  virtual std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const = 0;
  // Reads text written in this grid and datum; malformed text throws
  // glo::InvalidInput_t with a user message.
  virtual Position_t Parse(const PositionText_t& text, const Datum_t& datum) const = 0;
  virtual Grids_t GetId() const = 0;
  // Degrees between grid north and true north at the (WGS 84) position.
  virtual double GetConvergence(const Position_t& position, const Datum_t& datum) const = 0;
  virtual bool HasGridLines() const { return false; }
  // The lines that cover the box, about spacing semicircles apart (each grid
  // picks a round step). A spacing of 0, or a request that would give
  // more lines than a sane bound, throws glo::OutOfRange_t.
  virtual GridLines_t GetGridLines(const Box_t& box, std::uint32_t spacing, const Datum_t& datum) const;

  // The grid's display text.
  std::wstring GetName() const;
};

class LatLonDegrees_t;
class LatLonDegMins_t;
class LatLonDMS_t;
class Utm_t;

// The single instances, created on first use and kept until exit.
const LatLonDegrees_t& GetLatLonDegreesGrid();
// The program's default grid.
const LatLonDegMins_t& GetLatLonDegMinsGrid();
const LatLonDMS_t& GetLatLonDMSGrid();
const Utm_t& GetUtmGrid();

// Every built-in grid by identifier. The user grid (27) and the Loran TD
// grid (31) carry the user's parameters and belong to the settings.
using GridRegistry_t = std::map<Grids_t, const Grid_t*>;
const GridRegistry_t& GetGridRegistry();

}  // namespace geo
