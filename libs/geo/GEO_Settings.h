#pragma once
// The position-format settings: the user's grid (position format), datum,
// heading type and magnetic variation, and the parameters of the user datum,
// the user grid and the Loran TD grid, kept as registry values under the
// settings key and its subkeys "User Datum", "User Grid" and "Loran TD".
//
// The current grid and datum live in the program-wide grid heading
// (GetDefaultGridHeading); the settings point it at the user's choice when
// they load and whenever the choice changes. Used on the user-interface
// thread; no lock.

#include <memory>
#include <set>
#include <string>

#include "geo/GEO_Datum.h"
#include "geo/GEO_Grid.h"
#include "geo/GEO_GridHeading.h"
#include "geo/GEO_Heading.h"
#include "geo/GEO_LoranTD.h"
#include "geo/GEO_UserGrid.h"
#include "win/WIN_RegKey.h"

namespace geo {

class SettingsListener_t {
 public:
  virtual ~SettingsListener_t() = default;
  virtual void OnSettingsChanged() = 0;
};

// Whether a record can serve as the user datum: every number finite, a
// semi-major axis above 0 and a flattening from 0 to below 1 (beyond them
// the datum shifts divide by zero or lose all meaning).
bool IsValidUserDatum(const Datum_t& datum);

class Settings_t {
 public:
  // Loads the settings below the key: carries over the values of older
  // versions, replaces stored values that are out of range or meaningless
  // by their defaults and writes the result back (one batch of writes),
  // then makes the stored grid, datum and heading the current ones.
  explicit Settings_t(const win::RegKey_t& key);
  // The program-wide grid heading is pointed away from grids of this object.
  ~Settings_t();
  Settings_t(const Settings_t&) = delete;
  Settings_t& operator=(const Settings_t&) = delete;

  // Listeners are not owned and are told of every setter call, in pointer
  // order, also when nothing changed.
  void AddListener(SettingsListener_t* listener);
  void RemoveListener(SettingsListener_t* listener);

  const UserGrid_t& GetUserGrid() const { return m_userGrid; }
  const LoranTD_t& GetLoranTD() const { return m_loranTD; }
  const Datum_t& GetUserDatum() const { return m_userDatum; }
  const HeadingIntf_t& GetCurrentHeading() const { return *m_heading; }
  Headings_t GetHeadingType() const { return m_heading->GetKind(); }

  // The grid and datum must exist (glo::Assert_t otherwise: the page offers
  // only existing ones).
  void SetGrid(Grids_t id);
  void SetDatum(Datums_t id);
  // The grid must be a user grid (identifier 27; glo::Assert_t otherwise).
  void SetUserGrid(const UserGrid_t& grid);
  // The record must have identifier 127 (glo::Assert_t) and be valid
  // (IsValidUserDatum; glo::OutOfRange_t otherwise, nothing changes).
  void SetUserDatum(const Datum_t& datum);
  void SetLoranTD(const LoranTD_t& grid);
  void SetHeadingType(Headings_t type);
  // Degrees, stored normalised to [-180, 180); a value that is not finite
  // throws glo::OutOfRange_t and changes nothing.
  void SetUserMagVar(double degrees);

 private:
  struct Values_t;
  void Notify();

  std::unique_ptr<Values_t> m_values;
  std::set<SettingsListener_t*> m_listeners;
  UserGrid_t m_userGrid;
  LoranTD_t m_loranTD;
  Datum_t m_userDatum;
  const HeadingIntf_t* m_heading = nullptr;
};

// The settings on the program's settings key, loaded on the first call.
Settings_t& GetSettings();

// The program-wide grid heading, made on first use with WGS 84 and the
// lat/lon degrees-and-minutes grid; and the datum and grid it holds, which
// are the user's once GetSettings has been called.
GridHeading_t& GetDefaultGridHeading();
const Datum_t& GetDefaultDatum();
const Grid_t& GetDefaultGrid();

// The variation the user magnetic heading holds, degrees.
double GetUserMagVar();

// The built-in grid of an identifier and found = true; the lat/lon
// degrees-and-minutes grid and found = false when the registry has none
// (the user grid and the Loran TD grid belong to the settings).
const Grid_t& GetBuiltInGrid(Grids_t id, bool& found);

// The heading object of a type, each made once; null for a value that is no
// type.
const HeadingIntf_t* GetHeading(Headings_t type);

// The position as text in the user's current grid and datum (the settings
// are loaded first). Whatever the grid throws reaches the caller
// (glo::OutOfRange_t for a position it cannot show).
std::wstring& FormatPosition(std::wstring& text, const Position_t& position);
// The text read with the user's current grid and datum (the settings are
// loaded first); the grid's glo::InvalidInput_t and glo::OutOfRange_t reach
// the caller.
Position_t ParsePosition(const PositionText_t& text);

}  // namespace geo
