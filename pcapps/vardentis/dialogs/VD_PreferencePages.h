#pragma once
// The windows of the File Location, Transfer, Time, Units, Waypoint and
// Waypoint Categories preference pages over their models. Each page passes
// the user's changes to its model, runs the model's check when it is left
// or applied (a refused value shows its message and keeps the page), and
// reaches the model's OnOK through the sheet's OK or Apply.

#include <memory>
#include <string>
#include <vector>

#include "VD_FileLocationPreferences.h"
#include "VD_SerialPortPreferences.h"
#include "VD_TimePreferences.h"
#include "VD_UnitsPreferences.h"
#include "VD_WaypointCategoryPreferences.h"
#include "VD_WaypointPreferences.h"
#include "afx/AFX_PropertySheet.h"

class wxChoice;
class wxComboBox;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace afx {
class ImageSelector_t;
}

namespace vd {

class FileLocationPreferencesPage_t : public afx::PropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = FileLocationPreferences_t::kTemplateId;
  // Over the program's registry settings.
  explicit FileLocationPreferencesPage_t(wxWindow* book);
  FileLocationPreferencesPage_t(wxWindow* book, std::unique_ptr<FileLocationPreferences_t> model);
  ~FileLocationPreferencesPage_t() override;
  bool OnKillActive() override;
  void OnOK() override;
  const FileLocationPreferences_t& GetModel() const { return *m_model; }

 private:
  void OnBrowse();
  std::unique_ptr<FileLocationPreferences_t> m_model;
  wxTextCtrl* m_edit;
  // The user changed the edit (typing or Browse) since the page was built.
  bool m_userModified = false;
};

class SerialPortPreferencesPage_t : public afx::PropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = SerialPortPreferences_t::kTemplateId;
  // Over the program's serial settings and the machine's ports.
  explicit SerialPortPreferencesPage_t(wxWindow* book);
  SerialPortPreferencesPage_t(wxWindow* book, std::unique_ptr<SerialPortPreferences_t> model);
  ~SerialPortPreferencesPage_t() override;
  void OnOK() override;
  const SerialPortPreferences_t& GetModel() const { return *m_model; }

 private:
  std::unique_ptr<SerialPortPreferences_t> m_model;
  wxChoice* m_list;
};

class TimePreferencesPage_t : public afx::PropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = TimePreferences_t::kTemplateId;
  explicit TimePreferencesPage_t(wxWindow* book);
  TimePreferencesPage_t(wxWindow* book, std::unique_ptr<TimePreferences_t> model);
  ~TimePreferencesPage_t() override;
  bool OnKillActive() override;
  void OnOK() override;
  const TimePreferences_t& GetModel() const { return *m_model; }

 private:
  std::unique_ptr<TimePreferences_t> m_model;
  wxTextCtrl* m_edit;
};

class UnitsPreferencesPage_t : public afx::PropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = UnitsPreferences_t::kTemplateId;
  // Over the program's unit and position settings; the automatic variation
  // is that of the main map's centre.
  explicit UnitsPreferencesPage_t(wxWindow* book);
  UnitsPreferencesPage_t(wxWindow* book, std::unique_ptr<UnitsPreferences_t> model);
  ~UnitsPreferencesPage_t() override;
  bool OnKillActive() override;
  void OnOK() override;
  const UnitsPreferences_t& GetModel() const { return *m_model; }

 private:
  void ShowVariation();
  std::unique_ptr<UnitsPreferences_t> m_model;
  wxTextCtrl* m_edit;
};

class WaypointPreferencesPage_t : public afx::PropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = WaypointPreferences_t::kTemplateId;
  // Over the program's waypoint settings and the open document.
  explicit WaypointPreferencesPage_t(wxWindow* book);
  WaypointPreferencesPage_t(wxWindow* book, std::unique_ptr<WaypointPreferences_t> model,
                            vdb::WaypointImages_t& images);
  ~WaypointPreferencesPage_t() override;
  bool OnKillActive() override;
  void OnOK() override;
  const WaypointPreferences_t& GetModel() const { return *m_model; }

 private:
  void ShowExample();
  std::unique_ptr<WaypointPreferences_t> m_model;
  wxStaticText* m_example;
  afx::ImageSelector_t* m_symbol;
};

class WaypointCategoryPreferencesPage_t : public afx::PropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = WaypointCategoryPreferences_t::kTemplateId;
  explicit WaypointCategoryPreferencesPage_t(wxWindow* book);
  WaypointCategoryPreferencesPage_t(wxWindow* book, std::unique_ptr<WaypointCategoryPreferences_t> model);
  ~WaypointCategoryPreferencesPage_t() override;
  bool OnKillActive() override;
  void OnOK() override;
  const WaypointCategoryPreferences_t& GetModel() const { return *m_model; }

 private:
  std::unique_ptr<WaypointCategoryPreferences_t> m_model;
  std::vector<wxTextCtrl*> m_edits;
};

}  // namespace vd
