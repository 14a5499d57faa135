#pragma once
// The "Track Filter" dialog (template 8739) of the track dialog's Filter
// button: the entire track or the selected points, and one of five methods
// with its parameter (seconds between points, a distance in the user's
// unit, a five-step level, or a maximum number of points). After OK the
// owner reads the choice, stores it when the user changed something, and
// has the dialog make the filter of the first four methods.

#include <cstdint>
#include <memory>
#include <string>

#include "afx/AFX_Dialog.h"
#include "vdb/records/VDB_TrackFilter.h"

namespace vd {

class TrackFilterDialog_t : public afx::NoRegDialog_t {
 public:
  using FilterMethod_t = vdb::TrackFilterIntf_t::FilterMethod_t;
  static constexpr unsigned kTemplateId = 8739;
  enum Control_t : int {
    kOk = 1,
    kCancel = 2,
    kEntireTrack = 8899,
    kSelectedPoints = 8900,
    kMethodNone = 8855,
    kMethodTime = 8856,
    kMethodDistance = 8857,
    kMethodAutomatic = 8858,
    kMethodMaximumPoints = 8877,
    kSeconds = 8859,
    kDistance = 8860,
    kDistanceUnit = 8862,
    kLevel = 8861,
    kMaximumPoints = 8878,
  };
  // The lowest maximum the dialog takes: the two ends of the range stay.
  static constexpr unsigned kLeastMaximumPoints = 2;

  // The five settings and the number of selected points (0 when nothing is
  // selected or the selection starts at the "<end>" row).
  TrackFilterDialog_t(FilterMethod_t method, double timeThreshold, double distanceThreshold, int level,
                      unsigned maximumPoints, unsigned selectedCount, wxWindow* parent = nullptr);
  ~TrackFilterDialog_t() override;

  void OnInitDialog() override;
  // The controls and the members in one direction; saving stops at the first
  // refused value (the user is told, the control gets the focus): false.
  bool DoDataExchange(bool saving);
  // The exchange, then the end with IDOK when it passed.
  void OnOK();

  bool IsChanged() const { return m_changed; }
  FilterMethod_t GetMethod() const { return m_method; }
  double GetTimeThreshold() const { return m_timeThreshold; }
  double GetDistanceThreshold() const { return m_distanceThreshold; }
  int GetLevel() const { return m_level; }
  unsigned GetMaximumPoints() const { return m_maximumPoints; }
  bool IsApplyToSelection() const { return m_applyToSelection == 1; }
  // The filter of the method (none, time, distance or automatic), owned by
  // the dialog and replacing the one made before; maximum points is a
  // failed check (the owner runs that filter itself).
  const vdb::TrackFilterIntf_t& MakeFilter();

 private:
  void BuildControls();
  void OnFilterMethod();
  void EndDialog(int result);
  // A number of the field, or a refusal told to the user: false.
  bool ReadNumber(int controlId, unsigned& value);
  bool ReadInRange(int controlId, unsigned low, unsigned high, unsigned& value);
  bool Refuse(int controlId, const std::wstring& message);
  // The largest distance in the user's unit.
  unsigned MaximumDistance() const;

  bool m_changed = false;
  unsigned m_selectedCount;
  int m_applyToSelection;
  FilterMethod_t m_method;
  std::unique_ptr<vdb::TrackFilterIntf_t> m_filter;
  double m_timeThreshold;
  double m_distanceThreshold;
  int m_level;
  unsigned m_maximumPoints;
};

}  // namespace vd
