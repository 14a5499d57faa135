#pragma once
// The "Tide Prediction" dialog: a tide station's high and low waters of one
// day or one week in a list, the tide graph of the same period, the start's
// date and time, Day or Week, the station's standard time, and its notes.

#include <memory>
#include <string>

#include "afx/AFX_DateTimeCtrl.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_ListCtrl.h"
#include "cel/CEL_UserUtcOffset.h"
#include "glo/GLO_Time.h"

class wxCheckBox;
class wxRadioButton;
class wxStaticText;

namespace afx {
class SizeGrip_t;
}

namespace mpl {
class Map_t;
class TideCurrentStationIntf_t;
}  // namespace mpl

namespace cel {

class TideGraphCtrl_t;

enum : int {
  kIddTideDialog = 10324,
  // The caption's text: a string of its own, since string 10324 is a moon
  // phase sentence.
  kIdsTideDialogCaption = 10337,
  kIdcTideNow = 10300,
  kIdcTideGraph = 10325,
  kIdcTideDate = 10326,
  kIdcTideTime = 10327,
  kIdcTideList = 10328,
  kIdcTideDay = 10329,
  kIdcTideWeek = 10330,
  kIdcTideTitle = 10331,
  kIdcTideViewBy = 10333,
  kIdcTideStationTime = 10334,
  kIdcTideNotes = 10335,
};

// The station name above the table: the default font at 5 points, semibold.
inline constexpr double kTitlePoints = 5.0;
inline constexpr int kTitleWeight = 600;

class TideDialog_t : public afx::Dialog_t {
 public:
  // The station and the map stay with the caller for the dialog's life.
  TideDialog_t(const mpl::TideCurrentStationIntf_t& station, const glo::Time_t& start, int days,
               const std::wstring& name, mpl::Map_t& map, wxWindow* parent = nullptr);
  ~TideDialog_t() override;

  void OnInitDialog() override;
  void Layout(const afx::Size_t& newClientSize) override;

  const glo::Time_t& GetStart() const { return m_start; }
  int GetDays() const { return m_days; }
  TideGraphCtrl_t& GetGraphCtrl() { return *m_graph; }
  afx::ListCtrl_t<int>& GetList() { return *m_list; }

  // The standard-time choice the next dialog of the run starts with.
  static bool GetUseStationTime();
  static void SetUseStationTime(bool on);

  // The dialog's handlers, which tests drive as the user would.
  // typedDate: the date field changed as the user typed in it.
  void OnDateTimeChanged(bool typedDate);
  void OnPeriodChanged();
  void OnViewChanged(int days);
  void OnNow();
  void OnStationTime(bool on);
  void OnNotes();

 private:
  void BuildControls();
  static int* ColumnWidths();
  bool PickersUseLocalTime() const;
  void ClampStart();
  void SetPickerTime();
  void SetPickerRange();
  void Recompute();
  void FillList();
  void SizeColumns();
  glo::Time_t Earliest() const;
  glo::Time_t Latest() const;

  const mpl::TideCurrentStationIntf_t& m_station;
  glo::Time_t m_start;
  int m_days;
  std::wstring m_name;
  mpl::Map_t& m_map;
  bool m_initialized = false;
  std::unique_ptr<TideUserUtcOffset_t> m_utcPolicy;
  std::unique_ptr<afx::DateTimeCtrl_t> m_dateTime;
  afx::ListCtrl_t<int>* m_list = nullptr;
  TideGraphCtrl_t* m_graph = nullptr;
  afx::SizeGrip_t* m_grip = nullptr;
  // Set once this dialog's columns have been sized: from then on a width in
  // the list is the user's and goes back into the run's table.
  bool m_columnsShown = false;
};

}  // namespace cel
