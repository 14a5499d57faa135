/*
 * Loads the position-format choices from the registry, repairs them and applies them to two
 * function-static objects: the default grid heading and the user magnetic heading. Each setter for
 * a grid, datum, heading or variation updates the object in memory and its stored value, then
 * notifies the listeners. The default grid heading may point at a grid that is a member of
 * Settings_t, which ties it to that object's lifetime. FormatPosition and ParsePosition call
 * GetSettings first, so that they work with the user's choice and not with the initial grid and
 * datum.
 */
#include "geo/GEO_Settings.h"

#include <cmath>

#include "geo/GEO_AutoMagHeading.h"
#include "geo/GEO_CardinalDirections.h"
#include "geo/GEO_DatumNames.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_LatLon.h"
#include "geo/GEO_TrueHeading.h"
#include "geo/GEO_UserMagHeading.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_RegValue.h"

namespace geo {
namespace {

// The single instance behind GetHeading, GetUserMagVar and the setter. A new variation therefore
// reaches whoever already holds the heading pointer, without the pointer being replaced.
UserMagHeading_t& UserMagHeading() {
  static UserMagHeading_t heading(0.0);
  return heading;
}

// Brings an angle into [-180, 180) by taking off whole turns: 190 gives floor(370 / 360) = 1 turn
// and so -170, and 180 becomes -180.
double NormalizeVariation(double degrees) { return degrees - 360.0 * std::floor((degrees + 180.0) / 360.0); }

// Reads an older 4-byte integer value, stored as binary or as a DWORD.
int ReadOldInteger(const win::RegKey_t& key, const std::wstring& name) {
  std::int32_t value = 0;
  try {
    key.GetValue(name, win::kRegBinary, &value, sizeof value);
  } catch (const win::RegException_t&) {
    // A failure here leaves the function as RegException_t; the constructor catches it and moves
    // on without having set or deleted anything for that name.
    key.GetValue(name, win::kRegDword, &value, sizeof value);
  }
  return value;
}

// Reads an older text value of the settings key into value through lookup
// (a name lookup knows nothing of gives the default) and deletes it.
template <class NotFound, class Value>
void CarryOverName(const win::RegKey_t& key, const wchar_t* name, win::RegValue_t<Value>& value,
                   Value (*lookup)(const std::wstring&)) {
  if (!key.HasValue(name)) return;
  try {
    value.Set(lookup(key.GetStringValue(name)));
  } catch (const NotFound&) {
    value.ResetToDefault();
  } catch (const win::RegException_t&) {
    value.ResetToDefault();  // not text: no name either
  }
  // Deleted even when the name was unknown. If it stayed, the next load would carry it over again
  // and overwrite a choice made since.
  key.DeleteValue(name);
}

}  // namespace

struct Settings_t::Values_t {
  explicit Values_t(const win::RegKey_t& key)
      : settings(key),
        userGridKey(key, L"User Grid"),
        lon0(userGridKey, L"Lon0", 0.0),
        scale(userGridKey, L"Scale", 1.0),
        falseEasting(userGridKey, L"FalseEasting", 0.0),
        falseNorthing(userGridKey, L"FalseNorthing", 0.0),
        loranKey(key, L"Loran TD"),
        chain(loranKey, L"Chain", static_cast<LoranChainType_t>(22)),
        station1(loranKey, L"Station1", kLoranStationW),
        station2(loranKey, L"Station2", kLoranStationY),
        offset1(loranKey, L"Offset1", 0.0),
        offset2(loranKey, L"Offset2", 0.0),
        userDatumKey(key, L"User Datum"),
        deltaX(userDatumKey, L"DeltaX", 0.0),
        deltaY(userDatumKey, L"DeltaY", 0.0),
        deltaZ(userDatumKey, L"DeltaZ", 0.0),
        geoid(userDatumKey, L"Geoid", static_cast<unsigned char>(1)),
        semiMajorAxis(userDatumKey, L"SemiMajorAxis", GetWgs84Datum().GetSemiMajorAxis()),
        flatness(userDatumKey, L"Flatness", GetWgs84Datum().GetFlattening()),
        datumId(key, L"DatumId", kDatumWgs84),
        gridId(key, L"GridId", kGridLatLonDegMins),
        headingType(key, L"HeadingType", kHeadingTrue),
        userMagVar(key, L"UserMagVar", 0.0) {}

  // Members are built in declaration order, whatever the order of the initializer list, so each
  // key must stay declared before the values that are constructed on it.
  win::RegKey_t settings;
  win::RegKey_t userGridKey;
  win::RegValue_t<double> lon0, scale, falseEasting, falseNorthing;
  win::RegKey_t loranKey;
  win::RegValue_t<LoranChainType_t> chain;
  win::RegValue_t<LoranStationType_t> station1, station2;
  win::RegValue_t<double> offset1, offset2;
  win::RegKey_t userDatumKey;
  win::RegValue_t<double> deltaX, deltaY, deltaZ;
  win::RegValue_t<unsigned char> geoid;
  win::RegValue_t<double> semiMajorAxis, flatness;
  win::RegValue_t<Datums_t> datumId;
  win::RegValue_t<Grids_t> gridId;
  win::RegValue_t<Headings_t> headingType;
  win::RegValue_t<double> userMagVar;
};

bool IsValidUserDatum(const Datum_t& datum) {
  return std::isfinite(datum.GetSemiMajorAxis()) && datum.GetSemiMajorAxis() > 0.0 &&
         std::isfinite(datum.GetFlattening()) && datum.GetFlattening() >= 0.0 && datum.GetFlattening() < 1.0 &&
         std::isfinite(datum.GetDx()) && std::isfinite(datum.GetDy()) && std::isfinite(datum.GetDz());
}

Settings_t::Settings_t(const win::RegKey_t& key)
    : m_userGrid(kGridUser, 0.0, 1.0, 0.0, 0.0),
      m_userDatum(kDatumUser, GetWgs84Datum().GetSemiMajorAxis(), GetWgs84Datum().GetFlattening(), 0, 0, 0) {
  win::RegBatch_t batch(key);
  m_values = std::make_unique<Values_t>(key);
  Values_t& v = *m_values;

  // The user grid, with the whole-metre false origin of older versions.
  const std::pair<const wchar_t*, win::RegValue_t<double>*> oldOrigins[] = {{L"False Easting", &v.falseEasting},
                                                                            {L"False Northing", &v.falseNorthing}};
  for (const auto& [name, value] : oldOrigins) {
    try {
      if (v.userGridKey.HasValue(name)) {
        // Set before the old value is deleted, so a failed write loses nothing and the next load
        // can try again.
        value->Set(static_cast<double>(ReadOldInteger(v.userGridKey, name)));
        v.userGridKey.DeleteValue(name);
      }
    } catch (const win::RegException_t&) {
      // The old value stays; the new one keeps what it held.
    }
  }
  try {
    // If the constructor throws, the assignment does not happen and m_userGrid keeps its initial
    // 0, 1, 0, 0. Those are also the registry defaults restored below, so object and stored values
    // still agree.
    m_userGrid = UserGrid_t(kGridUser, v.lon0.Get(), v.scale.Get(), v.falseEasting.Get(), v.falseNorthing.Get());
  } catch (const glo::OutOfRange_t&) {
    // Parameters no grid can have (not finite, scale not above 0).
    for (auto* value : {&v.lon0, &v.scale, &v.falseEasting, &v.falseNorthing}) value->ResetToDefault();
  }

  // The Loran TD grid: ranges first, then stations the chain really has.
  if (!IsLoranChain(v.chain.Get())) v.chain.ResetToDefault();
  if (!IsLoranStation(v.station1.Get())) v.station1.ResetToDefault();
  if (!IsLoranStation(v.station2.Get())) v.station2.ResetToDefault();
  LoranStationType_t first = v.station1.Get();
  LoranStationType_t second = v.station2.Get();
  // Takes first and second as variables it may replace. On false the pair is written back, so that
  // the registry holds the same stations as the m_loranTD built from them below.
  if (!LoranTD_t::ChooseStationsForChain(v.chain.Get(), first, second)) {
    v.station1.Set(first);
    v.station2.Set(second);
  }
  if (!std::isfinite(v.offset1.Get())) v.offset1.ResetToDefault();
  if (!std::isfinite(v.offset2.Get())) v.offset2.ResetToDefault();
  m_loranTD = LoranTD_t(LoranTDSettings_t{v.chain.Get(), first, second, v.offset1.Get(), v.offset2.Get()});

  // The user datum.
  if (v.geoid.Get() > 1) v.geoid.ResetToDefault();
  // Reads the stored values afresh on each call, so the second call sees any defaults restored in
  // between. The geoid byte is inverted: 0 means that heights are shifted, 1 that they are not,
  // and SetUserDatum writes it the same way.
  const auto buildDatum = [&] {
    return Datum_t(kDatumUser, v.semiMajorAxis.Get(), v.flatness.Get(), v.deltaX.Get(), v.deltaY.Get(), v.deltaZ.Get(),
                   v.geoid.Get() == 0);
  };
  if (!IsValidUserDatum(buildDatum())) {
    // One unusable number resets all five; the geoid byte has had its own check and keeps its
    // value.
    for (auto* value : {&v.deltaX, &v.deltaY, &v.deltaZ, &v.semiMajorAxis, &v.flatness}) value->ResetToDefault();
  }
  m_userDatum = buildDatum();

  // Names that older versions stored.
  CarryOverName<HeadingNameNotFound_t>(key, L"Heading", v.headingType, &GetHeadingKind);
  CarryOverName<DatumNameNotFound_t>(key, L"Datum", v.datumId, &GetDatumFromName);
  CarryOverName<GridNameNotFound_t>(key, L"Grid", v.gridId, &GetGridFromName);

  // These checks come after the old names are carried over, so that identifiers from either source
  // pass through them.
  if (v.datumId.Get() < kDatumFirst || v.datumId.Get() > kDatumLast) v.datumId.ResetToDefault();
  if (v.gridId.Get() < 0 || v.gridId.Get() > kGridLast) v.gridId.ResetToDefault();
  if (v.headingType.Get() < kHeadingAutoMag || v.headingType.Get() > kHeadingCardinal) v.headingType.ResetToDefault();
  if (!std::isfinite(v.userMagVar.Get())) v.userMagVar.ResetToDefault();
  const double variation = NormalizeVariation(v.userMagVar.Get());
  if (variation != v.userMagVar.Get()) v.userMagVar.Set(variation);
  UserMagHeading().SetVariation(variation);

  // The current datum, grid and heading.
  bool found = false;
  const Datum_t datum = GetBuiltInDatum(v.datumId.Get(), found);
  if (found) {
    GetDefaultGridHeading().SetDatum(datum);
  } else {
    // An identifier in range that is not built in can only be the user datum.
    glo::Assert(m_userDatum.GetId() == v.datumId.Get(), __FILE__, __LINE__);
    GetDefaultGridHeading().SetDatum(m_userDatum);
  }
  const Grid_t& builtIn = GetBuiltInGrid(v.gridId.Get(), found);
  if (found) {
    GetDefaultGridHeading().SetGrid(&builtIn);
  } else if (m_loranTD.GetId() == v.gridId.Get()) {
    GetDefaultGridHeading().SetGrid(&m_loranTD);
  } else {
    glo::Assert(m_userGrid.GetId() == v.gridId.Get(), __FILE__, __LINE__);
    GetDefaultGridHeading().SetGrid(&m_userGrid);
  }
  m_heading = GetHeading(v.headingType.Get());
  // Being within the range does not prove that GetHeading has a case for the value. The default,
  // kHeadingTrue, does have one.
  if (m_heading == nullptr) {
    v.headingType.ResetToDefault();
    m_heading = GetHeading(v.headingType.Get());
  }
  glo::Assert(m_heading != nullptr, __FILE__, __LINE__);
}

// The default grid heading outlives this object and would be left with a pointer to a destroyed
// member. Only the two grids owned here are replaced; a built-in grid stays selected.
Settings_t::~Settings_t() {
  GridHeading_t& heading = GetDefaultGridHeading();
  if (heading.GetGrid() == &m_userGrid || heading.GetGrid() == &m_loranTD) heading.SetGrid(&GetLatLonDegMinsGrid());
}

void Settings_t::AddListener(SettingsListener_t* listener) {
  glo::Assert(listener != nullptr, __FILE__, __LINE__);
  // The set holds a listener once however often it is added, so it gets one call per notification
  // and one removal is enough.
  m_listeners.insert(listener);
}

void Settings_t::RemoveListener(SettingsListener_t* listener) { m_listeners.erase(listener); }

void Settings_t::Notify() {
  // A copy: a listener may remove itself.
  const std::set<SettingsListener_t*> listeners = m_listeners;
  for (SettingsListener_t* listener : listeners) {
    // Looked up again in the live set, because an earlier listener in this round may have removed,
    // or even destroyed, this one. A listener added during the round is first called in the next.
    if (m_listeners.count(listener) != 0) listener->OnSettingsChanged();
  }
}

void Settings_t::SetGrid(Grids_t id) {
  const Grid_t* grid = nullptr;
  if (m_loranTD.GetId() == id) {
    grid = &m_loranTD;
  } else if (m_userGrid.GetId() == id) {
    grid = &m_userGrid;
  } else {
    bool found = false;
    grid = &GetBuiltInGrid(id, found);
    // GetBuiltInGrid returns a usable fallback even for an unknown identifier, so found has to be
    // tested before the grid is made current or stored.
    glo::Assert(found, __FILE__, __LINE__);
  }
  GetDefaultGridHeading().SetGrid(grid);
  m_values->gridId.Set(grid->GetId());
  Notify();
}

void Settings_t::SetDatum(Datums_t id) {
  glo::Assert(id >= kDatumFirst && id <= kDatumLast, __FILE__, __LINE__);
  if (id == m_userDatum.GetId()) {
    GetDefaultGridHeading().SetDatum(m_userDatum);
  } else {
    bool found = false;
    const Datum_t datum = GetBuiltInDatum(id, found);
    glo::Assert(found, __FILE__, __LINE__);
    GetDefaultGridHeading().SetDatum(datum);
  }
  m_values->datumId.Set(id);
  Notify();
}

void Settings_t::SetUserGrid(const UserGrid_t& grid) {
  glo::Assert(grid.GetId() == kGridUser, __FILE__, __LINE__);
  m_userGrid = grid;
  Values_t& v = *m_values;
  win::RegBatch_t batch(v.userGridKey);
  // The getter gives radians, while Lon0 is stored in degrees, as the loading constructor passes
  // it on: about 0.15708 is stored as 9.
  v.lon0.Set(grid.GetCentralMeridian() * kDegreesPerRadian);
  v.scale.Set(grid.GetScaleFactor());
  v.falseEasting.Set(grid.GetFalseEasting());
  v.falseNorthing.Set(grid.GetFalseNorthing());
  // Applied at once only when the user grid is the current one; otherwise the new parameters wait
  // until SetGrid selects it.
  if (GetDefaultGridHeading().GetGrid()->GetId() == m_userGrid.GetId()) GetDefaultGridHeading().SetGrid(&m_userGrid);
  Notify();
}

void Settings_t::SetUserDatum(const Datum_t& datum) {
  glo::Assert(datum.GetId() == kDatumUser, __FILE__, __LINE__);
  // Checked before the first assignment, so that a refused datum leaves the object, the registry
  // and the current datum untouched.
  if (!IsValidUserDatum(datum)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  m_userDatum = datum;
  Values_t& v = *m_values;
  win::RegBatch_t batch(v.userDatumKey);
  v.deltaX.Set(datum.GetDx());
  v.deltaY.Set(datum.GetDy());
  v.deltaZ.Set(datum.GetDz());
  v.geoid.Set(datum.ShiftsHeight() ? 0 : 1);
  v.semiMajorAxis.Set(datum.GetSemiMajorAxis());
  v.flatness.Set(datum.GetFlattening());
  if (GetDefaultGridHeading().GetDatum().GetId() == m_userDatum.GetId()) GetDefaultGridHeading().SetDatum(m_userDatum);
  Notify();
}

void Settings_t::SetLoranTD(const LoranTD_t& grid) {
  m_loranTD = grid;
  Values_t& v = *m_values;
  win::RegBatch_t batch(v.loranKey);
  v.chain.Set(grid.GetChain());
  v.station1.Set(grid.GetFirstStation());
  v.station2.Set(grid.GetSecondStation());
  v.offset1.Set(grid.GetFirstOffset());
  v.offset2.Set(grid.GetSecondOffset());
  if (GetDefaultGridHeading().GetGrid()->GetId() == m_loranTD.GetId()) GetDefaultGridHeading().SetGrid(&m_loranTD);
  Notify();
}

void Settings_t::SetHeadingType(Headings_t type) {
  // Choosing the current type again writes nothing to the registry, but the listeners are still
  // told.
  if (m_heading->GetKind() != type) {
    const HeadingIntf_t* heading = GetHeading(type);
    glo::Assert(heading != nullptr, __FILE__, __LINE__);
    m_heading = heading;
    m_values->headingType.Set(heading->GetKind());
  }
  Notify();
}

void Settings_t::SetUserMagVar(double degrees) {
  if (!std::isfinite(degrees)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  const double variation = NormalizeVariation(degrees);
  // Compared after normalising: 350 becomes -10, so it writes nothing when -10 is already held.
  if (variation != UserMagHeading().GetVariation()) {
    UserMagHeading().SetVariation(variation);
    m_values->userMagVar.Set(variation);
  }
  Notify();
}

// The constructor calls GetDefaultGridHeading, so that static is completed first and destroyed
// last. The destructor of the settings relies on this when it uses the heading at program exit.
Settings_t& GetSettings() {
  static Settings_t settings(win::GetSettingsKey());
  return settings;
}

// Must not call GetSettings, and neither may GetBuiltInGrid or GetHeading: the Settings_t
// constructor uses all three while the settings static is still being initialised, and re-entering
// that initialisation is undefined.
GridHeading_t& GetDefaultGridHeading() {
  static GridHeading_t heading(GetWgs84Datum(), &GetLatLonDegMinsGrid());
  return heading;
}

const Datum_t& GetDefaultDatum() { return GetDefaultGridHeading().GetDatum(); }
const Grid_t& GetDefaultGrid() { return *GetDefaultGridHeading().GetGrid(); }

double GetUserMagVar() { return UserMagHeading().GetVariation(); }

const Grid_t& GetBuiltInGrid(Grids_t id, bool& found) {
  const GridRegistry_t& registry = GetGridRegistry();
  const auto it = registry.find(id);
  found = it != registry.end();
  return found ? *it->second : GetLatLonDegMinsGrid();
}

const HeadingIntf_t* GetHeading(Headings_t type) {
  static const AutoMagHeading_t autoMag;
  static const TrueHeading_t trueHeading;
  static const CardinalHeading_t cardinal;
  switch (type) {
    case kHeadingAutoMag: return &autoMag;
    // The shared grid heading itself, so a later change of grid or datum shows in this heading
    // without another lookup.
    case kHeadingGrid: return &GetDefaultGridHeading();
    case kHeadingTrue: return &trueHeading;
    case kHeadingUserMag: return &UserMagHeading();
    case kHeadingCardinal: return &cardinal;
  }
  return nullptr;
}

std::wstring& FormatPosition(std::wstring& text, const Position_t& position) {
  GetSettings();
  // The string is assigned only after Format has returned, so when the grid throws the caller's
  // text is unchanged.
  text = GetDefaultGrid().Format(position, GetDefaultDatum()).text;
  return text;
}

Position_t ParsePosition(const PositionText_t& text) {
  GetSettings();
  return GetDefaultGrid().Parse(text, GetDefaultDatum());
}

}  // namespace geo
