#pragma once
// The "Web Links" page of the preferences: the installed links, with buttons
// that add a .wlx file and remove the selected ones. Additions and removals
// act on the folder at once, so the list shows what is there; Cancel puts
// the folder back as it was when the page opened, OK keeps the changes and
// has the manager load the folder again.

#include <functional>
#include <memory>
#include <string>

#include "afx/AFX_Header.h"
#include "afx/AFX_ListCtrl.h"
#include "afx/AFX_PropertySheet.h"
#include "glo/GLO_Optional.h"
#include "win/WIN_RegKey.h"
#include "wlx/WLX_InstallTransaction.h"

class wxButton;

namespace wlx {

class WebLinkManager_t;
struct WebLinkEntry_t;

// The list's columns, their layout kept under the page's key.
class ListCtrlHeader_t : public afx::Header_t {
 public:
  explicit ListCtrlHeader_t(const win::RegKey_t& pageKey);
};

// One row per installed link; a row keeps the path of its file.
class ListCtrl_t : public afx::ListCtrl_t<std::wstring> {
 public:
  using afx::ListCtrl_t<std::wstring>::ListCtrl_t;
  // The first row of that path (compared ignoring case), or -1.
  int FindPath(const std::wstring& path) const;
};

class PreferencesPage_t : public afx::PropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = 10841;
  enum : int { kListId = 10840, kAddId = 10842, kRemoveId = 10843 };
  static constexpr int kLanguagesColumn = 2;
  // The file the user picks to add, or none.
  using FileChooser_t = std::function<glo::Optional_t<std::wstring>(wxWindow& parent)>;

  // The program's page: the program's manager, the system's file dialog.
  explicit PreferencesPage_t(wxWindow* book);
  PreferencesPage_t(wxWindow* book, WebLinkManager_t& manager, FileChooser_t chooseFile);
  ~PreferencesPage_t() override;

  // The list and its layout are made when the page is first shown, so a
  // sheet closed without showing the page leaves the settings untouched.
  bool OnSetActive() override;
  void OnOK() override;
  void OnCancel() override;

  // The buttons and the list's selection changes.
  void OnAdd();
  void OnRemove();
  void OnItemChanged();

  ListCtrl_t& GetList() { return m_list; }

 private:
  void BuildControls();
  void FillList();
  void KeepLanguagesInView();
  void FillRow(int row, const WebLinkEntry_t& entry);
  // The layout the user left, kept for the next time the page opens.
  void KeepLayout();

  WebLinkManager_t& m_manager;
  FileChooser_t m_chooseFile;
  std::unique_ptr<ListCtrlHeader_t> m_header;  // outlives the list
  ListCtrl_t m_list;
  wxButton* m_removeButton = nullptr;
  bool m_changed = false;
  InstallTransaction_t m_transaction;
};

}  // namespace wlx
