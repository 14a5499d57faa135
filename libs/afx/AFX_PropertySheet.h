#pragma once
// Property pages (panels in a notebook), the modal property sheet and the
// limited splitter.

#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/splitter.h>

#include <cstddef>
#include <memory>

#include "afx/AFX_ResizableWndBase.h"

class wxNotebook;

namespace afx {

// Posted (wParam 0, lParam 0) by a resizable page each time it becomes the
// active page; its sheet then fits the page to the page area.
inline constexpr unsigned WM_PAGE_ACTIVATED = 0x800C;
wxDECLARE_EVENT(EVT_PAGE_ACTIVATED, wxCommandEvent);

class PropertyPage_t : public wxPanel {
 public:
  PropertyPage_t(wxWindow* parent, unsigned templateId);
  unsigned GetTemplateId() const { return m_templateId; }
  virtual bool OnSetActive() { return true; }
  virtual bool OnKillActive() { return true; }
  virtual void OnOK() {}
  virtual void OnCancel() {}
  // Tells the sheet whether the page holds changes not yet applied: the
  // sheet's Apply button (wxID_APPLY), when it has one, is enabled while any
  // of its pages is modified.
  void SetModified(bool modified = true);
  bool IsModified() const { return m_modified; }
  // The client size the page's template gave it, margins and all (0 by 0
  // before one did).
  wxSize GetTemplateClientSize() const { return m_templateClient; }

 protected:
  void DoSetClientSize(int width, int height) override;

 private:
  unsigned m_templateId;
  bool m_modified = false;
  wxSize m_templateClient{0, 0};
};

class ResizablePropertyPage_t : public PropertyPage_t, public ResizableWndBase_t {
 public:
  // notifyWindow null: the page's parent (the sheet's book) receives the
  // activation.
  ResizablePropertyPage_t(wxWindow* parent, unsigned templateId, wxWindow* notifyWindow = nullptr);
  ~ResizablePropertyPage_t() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  bool IsActive() const { return m_active; }

 private:
  class Window_t;
  void OnSize(wxSizeEvent& event);
  wxWindow* m_notifyWindow;
  bool m_active = false;
  std::unique_ptr<Window_t> m_layoutWindow;
};

// A modal sheet of pages that opens on the chosen page, with OK, Cancel and
// Apply. OK and Apply first run the active page's exchange (OnKillActive;
// a refusal keeps the sheet open on that page), then OnOK of every page
// marked modified, so a change on a page left earlier is applied too; OK
// then closes the sheet. Cancel calls OnCancel of every page.
class PropertySheet_t : public wxDialog {
 public:
  PropertySheet_t(wxWindow* parent, const wxString& title, int startPage = 0);
  wxBookCtrlBase& GetBook() const;
  void AddPage(PropertyPage_t* page, const wxString& caption);
  // Shows the start page (it must exist) and runs the sheet.
  int DoModal();
  int GetActiveIndex() const;
  void SetActivePage(int index);
  // Fits the page to the page area, which lays out its anchored controls.
  void LayoutPage(int index);
  // OnOK of the active page; OnCancel of every page in index order.
  void OkActivePage();
  void CancelAllPages();
  // What OK and Apply do before OK closes: false when the active page
  // refused its values (nothing was applied).
  bool ApplyPages();
  // Whether any page is marked modified.
  bool HasModifiedPage() const;
  // The page shown first by DoModal.
  void SetStartPage(int index) { m_startPage = index; }
  int GetStartPage() const { return m_startPage; }

  // The index of the page with the template id, or -1.
  int FindPage(unsigned templateId) const;
  // Shows the standard buttons of the mask (kSheetOk | kSheetCancel | ...),
  // centred, and hides the others.
  void ArrangeButtons(unsigned mask);

 protected:
  // After OK or Apply applied the pages (OK: before the sheet closes).
  virtual void OnPagesApplied() {}

 private:
  void OnChanging(wxBookCtrlEvent& event);
  void OnChanged(wxBookCtrlEvent& event);
  void OnPageActivated(wxCommandEvent& event);
  PropertyPage_t* Page(int index) const;

  wxNotebook* m_book;
  int m_startPage;
};

// A sheet of pages living as a child control of a dialog or view: it takes a
// placeholder's place (growing the host when it needs more room), stretches
// horizontally with the host and follows it vertically by its anchor mode
// (0 top, 1 bottom, 2 both), and fits its pages when they become active.
class ModelessPropertySheet_t : public wxPanel {
 public:
  explicit ModelessPropertySheet_t(int startPage = 0) : m_startPage(startPage) {}
  ~ModelessPropertySheet_t() override;
  // Pages are created on GetBook() before Create; returns false when the
  // window cannot be made.
  bool Create(wxWindow* host, const Rect_t& rect, int vmode);
  void CreateOnPlaceholder(wxWindow* host, int placeholderId, int vmode);
  wxBookCtrlBase& GetBook();
  void AddPage(PropertyPage_t* page, const wxString& caption);
  // A page's tab text; a changed one lays the sheet out again, since the
  // book must stay as wide as its tab strip.
  void SetPageText(std::size_t index, const wxString& caption);
  void OkActivePage();
  void CancelAllPages();
  // Anchored placement with the host's client size, then every page fitted.
  void Layout(const Size_t& hostClientSize);
  void LayoutPage(int index);
  int FindPage(unsigned templateId) const;
  bool IsCreated() const { return m_created; }

 private:
  PropertyPage_t* Page(int index) const;
  void EnsureBook();
  void OnHostSize(wxSizeEvent& event);
  void LayoutInHost();
  wxWindow* m_host = nullptr;
  wxNotebook* m_book = nullptr;
  ControlAnchors_t m_anchors;
  int m_startPage;
  bool m_created = false;
};

// The bar position kept within [minimum, maximum].
int ClampSplitterBar(int position, int minimum, int maximum);

// A splitter whose bar cannot be dragged outside a band.
class LimitedSplitterWnd_t : public wxSplitterWindow {
 public:
  explicit LimitedSplitterWnd_t(wxWindow* parent, wxWindowID id = wxID_ANY);
  void SetLimits(int minimum, int maximum);
  // The bar position kept within the band.
  int LimitBar(int position) const { return ClampSplitterBar(position, m_minimum, m_maximum); }

 private:
  void OnChanging(wxSplitterEvent& event);
  int m_minimum = 0;
  int m_maximum = 0x7FFFFFFF;
};

}  // namespace afx
