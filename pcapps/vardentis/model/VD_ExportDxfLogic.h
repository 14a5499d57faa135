#pragma once
// What the DXF options dialog (template 146 "DXF Export Customization")
// decides, without windows: the UTM zones the data fit in, the extents and
// label texts, which controls are shown, enabled and ticked, and the checks
// of the four scales. The dialog window shows this state and passes the
// user's clicks in; tests drive it directly.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fmt/FMT_DxfFormatter.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Datum.h"

namespace vd {

// The eight DXF options as the settings keep them (key "ExportDXF").
struct DxfSettings_t {
  double xyScale = 1.0;
  double proximityScale = 1.0;
  double zScale = 1.0;
  double textHeight = 1.0;
  bool includeElevation = true;
  bool westernPositive = false;
  bool symbols = true;
  // 0 decimal degrees, 1 UTM.
  int coordFormat = 0;

  // From the settings; a stored format other than 0 or 1 reads as 0.
  static DxfSettings_t Read();
  void Write() const;
};

// The controls of the dialog.
enum DxfControl_t : int {
  kDxfSymbols = 1108,
  kDxfXyScale = 1109,
  kDxfXyLabel = 1110,
  kDxfProximityScale = 1111,
  kDxfProximityLabel = 1112,
  kDxfZScale = 1115,
  kDxfZLabel = 1116,
  kDxfIncludeElevation = 1118,
  kDxfTextHeight = 1119,
  kDxfTextLabel = 1120,
  kDxfElevationLabel = 1124,
  kDxfWesternPositive = 1125,
  kDxfElevationRange = 1139,
  kDxfDegrees = 1171,
  kDxfUtm = 1172,
  kDxfUseZone = 1254,
  kDxfZone1 = 1255,
  kDxfZone2 = 1256,
  kDxfNorthEast = 1257,
  kDxfSouthWest = 1258,
  kDxfZone3 = 1260,
};

// The zone buttons in order.
inline constexpr int kDxfZoneButtons[] = {kDxfZone1, kDxfZone2, kDxfZone3};

class ExportDxfLogic_t {
 public:
  struct Control_t {
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    std::wstring text;
  };
  // Shows a warning (8946, 8947, a refused scale) to the user.
  using Warn_t = std::function<void(const std::wstring& text)>;

  // The box of the data (WGS 84, not empty: glo::Assert_t), the datum of the
  // position format, and the options, which OK writes into.
  ExportDxfLogic_t(const geo::Box_t& box, const geo::Datum_t& datum, DxfSettings_t& settings, Warn_t warn);

  // The dialog's initialisation: coordinate controls (the zones on first use
  // of UTM), elevation, proximity label, symbol controls.
  void Init();
  // The clicks.
  void OnIncludeElevation(bool checked);
  void OnCreateSymbols(bool checked);
  void OnDecimalDegrees();
  void OnUtmCoordinates();
  void OnWesternPositive(bool checked);
  // The index (0 to 2) of the zone button clicked.
  void OnZoneButton(std::size_t index);
  // OK with the texts of the four scale edits (1109, 1111, 1115, 1119): each
  // must be a number from 0.001 to 1000. A refused one is warned about and
  // its control id returned (the dialog stays open); otherwise the options
  // take the scales, ticks and format, and nothing is returned.
  std::optional<int> OnOk(const std::map<int, std::wstring>& scaleTexts);

  const Control_t& GetControl(int id) const { return m_controls.at(id); }
  // The zones that passed (before the list was cut to three) and the list.
  std::size_t GetPassedZoneCount() const { return m_passed; }
  const std::vector<int>& GetZones() const { return m_zones; }
  // 0 with decimal degrees.
  int GetChosenZone() const { return m_chosenZone; }
  bool IsSouthern() const { return m_southern; }
  // What the chosen formatter receives; southern only with UTM.
  fmt::DxfOptions_t MakeOptions() const;

  // The text a scale edit starts with.
  static std::wstring ScaleText(double value);

 private:
  void SetCoordFormat(int format);
  void UpdateCoordinateControls();
  // Fills the zone list: false after a warning (the data leave UTM).
  bool ComputeZones();
  void UpdateElevationControls();
  void UpdateProximityLabel();
  void EnableSymbolControls(bool enable);
  void Enable(std::initializer_list<int> ids, bool enable);

  geo::Box_t m_box;
  const geo::Datum_t& m_datum;
  DxfSettings_t& m_settings;
  Warn_t m_warn;
  // Working copies until OK.
  int m_format;
  bool m_includeElevation;
  bool m_westernPositive;
  bool m_symbols;
  bool m_zonesComputed = false;
  std::vector<int> m_zones;
  std::size_t m_passed = 0;
  std::size_t m_zoneIndex = 0;
  int m_chosenZone = 0;
  bool m_southern = false;
  std::map<int, Control_t> m_controls;
};

}  // namespace vd
