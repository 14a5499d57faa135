#pragma once
// The "Vertical Profile" dialogs of a route (terrain elevations from the
// maps' elevation data, with the route's waypoint symbols on the curve) and
// of a track (its stored altitudes). Both show one profile graph with two
// markers and a zoom tool; the tool bar, the keys and the window rectangle
// (registry "VerticalProfile", "Position") are shared.
//
// Modal; they read the route or track once, when built.

#include <cstdint>
#include <vector>

#include "dialogs/VD_VerticalProfile.h"
#include "afx/AFX_Dialog.h"
#include "geo/GEO_Polyline.h"
#include "glo/GLO_Optional.h"
#include "mpl/MPL_VerticalProfiler.h"
#include "plt/PLT_Series.h"
#include "plt/PLT_VerticalProfileGraph.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"

class wxKeyEvent;

namespace afx {
class DialogToolBar_t;
class SizeGrip_t;
}  // namespace afx

namespace plt {
class ProfileWindow_t;
class VerticalProfileWindow_t;
class VerticalTrackProfileWindow_t;
}  // namespace plt

namespace vd {

class ProfileDialogBase_t : public afx::Dialog_t, public plt::ProfileListenerIntf_t {
 public:
  static constexpr unsigned kTemplateId = 8741;
  static constexpr unsigned kToolBarId = 9262;
  static constexpr unsigned kAcceleratorsId = 9357;
  enum Control_t : int { kClose = 2, kPlot = 8918, kToolBarPlaceholder = 8822, kShowTrackPoints = 9313 };
  enum Command_t : int {
    kRedMarker = 9263,
    kBlueMarker = 9264,
    kZoomTool = 9295,
    kZoomIn = 9296,
    kZoomOut = 9297,
    kDeleteMarker = 9358,
  };
  using DataSeries_t = plt::ConverterSeries_t<plt::ConverterDataType_t>;
  using SymbolSeries_t = plt::ConverterSeries_t<plt::ConverterSymbolType_t>;

  ~ProfileDialogBase_t() override;

  void OnInitDialog() override;
  void OnCancel();

  void RunCommand(int command);
  bool IsCommandEnabled(int command) const;
  bool IsCommandChecked(int command) const;
  // The command of a key of table 9357 (R, B, Z, +, =, -, Delete), 0 none.
  static int CommandOfKey(const wxKeyEvent& key);

  // plt::ProfileListenerIntf_t
  void OnZoomIn() override;
  void OnZoomOut() override;
  void OnZoomRange() override;

  double GetLength() const { return m_length; }
  double GetShownSpan() const { return m_span; }
  const DataSeries_t& GetXSeries() const { return m_x; }
  const DataSeries_t& GetYSeries() const { return m_y; }
  plt::ProfileGraphBase_t& GetProfileGraph() const { return *m_graphBase; }
  plt::ProfileWindow_t& GetPlotWindow() const { return *m_windowBase; }
  afx::DialogToolBar_t& GetToolBar() const { return *m_toolBar; }
  // Zooms the shown span by the factor about a distance (metres).
  void ZoomAbout(double centre, double factor);

 protected:
  explicit ProfileDialogBase_t(wxWindow* parent);
  // The profile between two distances, shown.
  virtual void ShowRange(double from, double to) = 0;
  // After the base's initialisation: the first profile.
  virtual void OnProfileInit() = 0;
  // The new distance and elevation data (metres), keeping the units the
  // first profile chose; the horizontal scale's end labels go precise while
  // less than the whole is shown.
  void SetSeries(const std::vector<double>& x, const std::vector<double>& y);
  void Attach(plt::ProfileGraphBase_t* graph, plt::ProfileWindow_t* window);
  void Repaint();
  void Redraw();

  DataSeries_t m_x, m_y;
  glo::Optional_t<plt::ConverterType_t> m_xKind, m_yKind;
  double m_length = 0.0;
  double m_span = 0.0;
  bool m_initialised = false;

 private:
  void OnCharHook(wxKeyEvent& event);
  void OnDialogSize();

  plt::ProfileGraphBase_t* m_graphBase = nullptr;
  plt::ProfileWindow_t* m_windowBase = nullptr;
  afx::SizeGrip_t* m_grip = nullptr;
  afx::DialogToolBar_t* m_toolBar = nullptr;
};

class VerticalProfileDialog_t : public ProfileDialogBase_t {
 public:
  explicit VerticalProfileDialog_t(const vdb::Route_t& route, wxWindow* parent = nullptr);
  ~VerticalProfileDialog_t() override;

  void LoadRoute(const vdb::Route_t& route);
  // The profile of a piece of the route starting `start` metres along it.
  void UpdateProfile(const geo::Polyline_t& piece, double start);

  const geo::Polyline_t& GetRoutePolyline() const { return m_polyline; }
  const std::vector<WaypointMark_t>& GetMarks() const { return m_marks; }
  const SymbolSeries_t& GetSymbolXSeries() const { return m_symbolX; }
  const SymbolSeries_t& GetSymbolYSeries() const { return m_symbolY; }
  plt::VerticalProfileGraph_t& GetGraph() const { return *m_graph; }

 protected:
  void ShowRange(double from, double to) override;
  void OnProfileInit() override;

 private:
  mpl::VerticalProfiler_t m_profiler;
  geo::Polyline_t m_polyline;
  std::vector<WaypointMark_t> m_marks;
  SymbolSeries_t m_symbolX, m_symbolY;
  std::unique_ptr<plt::VerticalProfileGraph_t> m_graph;
  plt::VerticalProfileWindow_t* m_window = nullptr;
};

class VerticalTrackProfileDialog_t : public ProfileDialogBase_t {
 public:
  // A track of fewer than 2 points: glo::Assert_t.
  explicit VerticalTrackProfileDialog_t(const vdb::Track_t& track, wxWindow* parent = nullptr);
  ~VerticalTrackProfileDialog_t() override;

  void LoadTrack(const vdb::Track_t& track);
  void UpdateProfile(double from, double to);
  void OnShowTrackPoints();

  const std::vector<double>& GetDistances() const { return m_distances; }
  const std::vector<mpl::ElevationSample>& GetElevations() const { return m_elevations; }
  plt::VerticalTrackProfileGraph_t& GetGraph() const { return *m_graph; }

 protected:
  void ShowRange(double from, double to) override;
  void OnProfileInit() override;

 private:
  std::vector<double> m_distances;
  std::vector<mpl::ElevationSample> m_elevations;
  std::unique_ptr<plt::VerticalTrackProfileGraph_t> m_graph;
  plt::VerticalTrackProfileWindow_t* m_window = nullptr;
};

// The graph settings of both dialogs.
plt::VerticalProfileGraphSettings_t MakeProfileGraphSettings();
plt::VerticalTrackProfileGraphSettings_t MakeTrackProfileGraphSettings();

}  // namespace vd
