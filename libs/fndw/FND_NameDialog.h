#pragma once
// "Find Places" (template 6205): a sheet of name pages above the list of
// the places found. A page's Find fills the list; selecting a row centres
// the map window on the place, switching to its product when needed, and
// marks it; OK keeps the place (and remembers it among the recent finds),
// Cancel puts the map's centre, zoom level and product back.
//
// The pages follow what the product can be searched for: a City page over
// the family's directory or, without one, over the basemap; the feature,
// address and intersection pages the directory offers; the waypoint page
// (template 6209) when the document has user waypoints. A search failure
// of the maps is shown as a message and the dialog stays open.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "afx/AFX_DropDownEditCtrl.h"
#include "afx/AFX_DropDownList.h"
#include "fnd/FND_PropertiesListener.h"
#include "fnd/FND_ResultIntf.h"
#include "fndw/FND_FindDialogBase.h"
#include "fndw/FND_NameCompletion.h"
#include "fndw/FND_NameTasks.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_MdrSearchParameters.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"

class wxNotebook;

namespace map {
class Window_t;
}

namespace fnd {

class NameDialog_t;

// The completing name field over a functor: a pause in typing adjusts the
// text by the first-name rule (a refused keystroke beeps) and lists the
// names that follow it.
template <class F>
class DropDownEditCtrl_t : public afx::DropDownEditCtrl_t {
 public:
  explicit DropDownEditCtrl_t(bool allowFreeText) : afx::DropDownEditCtrl_t(allowFreeText) {}
  void SetFunctor(std::unique_ptr<F> functor) { m_functor = std::move(functor); }
  F& GetFunctor() const;
  // Takes a remembered text as the choice when the search finds it: a
  // name of exactly its length, or (where free text is allowed) the text
  // itself when a longer name begins with it. False, with no choice,
  // otherwise.
  bool Confirm(const std::wstring& text);
  // The chosen name; empty without a choice.
  std::wstring GetFullName() const { return GetCurrent().value == -1 && !AllowsFreeText() ? std::wstring() : GetCurrent().text; }

 protected:
  void Search(const std::wstring& text) override;
  void OnTextCleared() override {}

 private:
  std::unique_ptr<F> m_functor;
};

// One page of the sheet: the kind of place it finds and the text given.
class NamePageIntf_t : public wxPanel {
 public:
  static constexpr int kIdFind = 6275;
  NamePageIntf_t(wxWindow* sheet, unsigned templateId);
  virtual int GetPageType() const = 0;
  virtual int GetPageSubtype() const = 0;
  virtual std::wstring GetNameText() const = 0;
  unsigned GetTemplateId() const { return m_templateId; }
  // The page became the sheet's active page, or is left for another.
  virtual void OnSetActive() {}
  virtual void OnKillActive() {}
  // The dialog closes: OK reaches the active page, Cancel every page.
  virtual void OnOK() {}
  virtual void OnCancel() {}

 protected:
  // A button of the page runs the action, showing a failure of the map
  // search; a disabled button does nothing, also as the default button.
  void BindAction(int id, std::function<void()> action);

 private:
  unsigned m_templateId;
};

// The document's user waypoints by name. A waypoint the properties of a
// found one changed is searched for again.
class NameWaypointPage_t : public NamePageIntf_t, public PropertiesListenerIntf_t {
 public:
  static constexpr unsigned kTemplateId = 6209;
  static constexpr int kIdName = 6270;
  static constexpr int kPageType = 201;

  NameWaypointPage_t(NameDialog_t& owner, wxWindow* sheet, const vdb::Database_t& database);
  int GetPageType() const override { return kPageType; }
  int GetPageSubtype() const override { return 0; }
  // The field's text: the name taken from its list, or as typed.
  std::wstring GetNameText() const override;
  void Find();
  DropDownEditCtrl_t<WaypointSearchFunctor_t>& GetNameField() { return m_name; }

  // Finds again once the change is done (the result whose properties are
  // open is not deleted under them).
  void OnPropertiesChanged() override;
  void RememberId(std::uint32_t) override {}
  void OnWaypointKeyChanged(const std::wstring&) override {}

 private:
  NameDialog_t& m_owner;
  const vdb::Database_t& m_database;
  DropDownEditCtrl_t<WaypointSearchFunctor_t> m_name{true};
};

class NameDialog_t : public FindDialogBase_t {
 public:
  static constexpr unsigned kTemplateId = 6205;
  static constexpr int kIdSheet = 6278;
  static constexpr unsigned kTextNoItems = 7203;

  // Empty texts keep the template's OK caption and title; with a reference
  // position the list shows each place's distance and bearing from it.
  NameDialog_t(map::Window_t& window, vdb::Database_t& database, const glo::Optional_t<geo::Position_t>& reference,
               const std::wstring& okText, const std::wstring& caption);
  ~NameDialog_t() override;

  void OnInitDialog() override;

  const std::vector<NamePageIntf_t*>& GetPages() const { return m_pages; }
  NamePageIntf_t& GetActivePage() const;
  void SelectPage(int pageType);

  // The directory of the map product's family (closed when it has none)
  // and its installed maps.
  mpl::MapDirectory_t& GetDirectory() const { return *m_directory; }
  const std::set<std::uint32_t>& GetInstalledMaps() const { return m_installedMaps; }
  // A page's Find: the results of the active page's search in the list.
  void Search();
  // The search of the active page into the results.
  virtual void RunSearch();

  // The waypoint results' properties (none unless the program gives one).
  virtual PropertiesIntf_t* GetPropertiesProvider() { return nullptr; }
  // The waypoint page, which follows the changes the properties make; null
  // without one.
  NameWaypointPage_t* GetWaypointPage() const { return m_waypointPage; }
  // A page's own OK and Cancel.
  void PageOk() { OnOk(); }
  void PageCancel() { OnCancel(); }
  // A waypoint from a place a page found outside the list.
  virtual void MakeWaypointFrom(const ResultIntf_t&) {}

 protected:
  // Preferences...: the program shows its sheet first.
  void OnPreferences() override { UpdateDistanceTexts(); }
  // The pages first, then the frame.
  void OnOk() override;
  void OnCancel() override;
  // The searches of the map pages, by the page's kind.
  void SearchByName(int kind);
  // The European postal code and land-survey pages' searches.
  void RunEuroPostalCodeSearch();
  void RunPlsSearch();
  // Runs the task under the progress dialog; without OK there, no results.
  void RunTask(tui::ProgressTask_t* task);
  // Runs an action of a page or button; a failure of the map search is
  // told as a message and the dialog stays.
  template <class Action_t>
  void Guarded(Action_t action) {
    RunShowingSearchFailure(action);
  }

 private:
  friend class NameWaypointPage_t;
  void BuildControls();
  void AddPages();
  void AddSheetPage(NamePageIntf_t* page, const wxString& title);
  void FitSheetToPages();
  void UpdateDefaultButton();
  void OnPageChanging(int page);
  void OnPageChanged(int page);
  // The browsing page brings its own list and buttons: the dialog's result
  // area gives way to it while it is shown.
  void ShowResultArea(bool show);
  void StretchSheet();

  std::unique_ptr<mpl::MapDirectory_t> m_directory;
  std::set<std::uint32_t> m_installedMaps;
  mpl::MdrSearchParameters_t m_parameters;
  vdb::Database_t& m_database;
  std::vector<NamePageIntf_t*> m_pages;  // the sheet owns them
  NameWaypointPage_t* m_waypointPage = nullptr;
  wxNotebook* m_sheet = nullptr;
  wxSize m_largestPage{0, 0};
  bool m_resultAreaHidden = false;
  int m_sheetHeight = 0;  // while the result area is hidden
  std::vector<wxWindow*> m_hiddenResultArea;
};

// --- the template's body

template <class F>
F& DropDownEditCtrl_t<F>::GetFunctor() const {
  glo::Assert(m_functor != nullptr, __FILE__, __LINE__);
  return *m_functor;
}

void Beep();
std::size_t GetCaret(const wxTextCtrl& box);
void ReplaceBoxText(wxTextCtrl& box, const std::wstring& text, std::size_t caret);
std::size_t GetMaxAutoComplete();

template <class F>
bool DropDownEditCtrl_t<F>::Confirm(const std::wstring& text) {
  const std::wstring cut = text.substr(0, std::min(text.size(), kMaxNameText));
  const std::wstring upper = ToUpperText(cut, GetFunctor().GetLocale());
  const std::vector<NameMatch_t> found = GetFunctor().Find(upper, true);
  if (!found.empty() && found.front().name.size() == upper.size()) {
    SetCurrent({found.front().text, found.front().display, found.front().value});
    SetCurrentText();
    return true;
  }
  if (!found.empty() && found.front().name.size() > upper.size() && AllowsFreeText()) {
    SetCurrent({cut, cut, -1});
    SetCurrentText();
    return true;
  }
  ClearCurrent();
  return false;
}

template <class F>
void DropDownEditCtrl_t<F>::Search(const std::wstring& text) {
  wxTextCtrl* box = Get();
  const Completion_t c = Complete(GetFunctor(), text, GetCaret(*box), GetMaxAutoComplete(), nullptr);
  if (c.beep) Beep();
  if (c.changed) ReplaceBoxText(*box, c.text, c.caret);
  GetList()->GetModel().Items() = c.entries;
}

}  // namespace fnd
