#pragma once
// The base of the wizard's pages: a panel of the sheet's book with the
// banner painted into control 1011, the Back that returns to the page that
// jumped here, and Cancel ending the wizard. The language pack carries each
// page's template (dialogs/<template id>.xrc); the program's own layouts,
// in dialog units with the banner down the left side, stand in only where a
// pack has none.

#include <functional>
#include <memory>

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "PWY_WizardData.h"
#include "afx/AFX_DialogTemplate.h"
#include "gdi/GDI_DibSection.h"

class wxStaticText;
class wxDC;

namespace app {

class WizardSheet_t;

// A picture of the language pack (images/<id>.png): the banner, the
// program's icon. gdi::ImageLoadFailed_t naming the id when no pack is
// registered, it has no such picture or the picture does not decode.
std::unique_ptr<gdi::DibSection_t> LoadPackImage(unsigned id, const wchar_t* type);

inline constexpr int kIdcBanner = 1011;
inline constexpr unsigned kBannerBitmap = 105;
// The wizard buttons a page enables (PSWIZB_ flags).
inline constexpr unsigned kWizBack = 1, kWizNext = 2, kWizFinish = 4, kWizDisabledFinish = 8;
inline constexpr int kIdWizBack = 12323, kIdWizNext = 12324, kIdWizFinish = 12325;
// The banner's largest size.
inline constexpr int kBannerWidth = 120, kBannerHeight = 295;

class WizardPage_t : public wxPanel {
 public:
  WizardPage_t(WizardSheet_t& sheet, PageId_t id, unsigned templateId);
  ~WizardPage_t() override;

  // Once: makes the page from the language pack's template of its id (the
  // program's own layout when the pack has none), then OnInitDialog.
  void InitDialog() override;
  // Once, after the page's controls were made.
  virtual void OnInitDialog() {}
  // False: the page is not shown.
  virtual bool OnSetActive() { return true; }
  virtual bool OnKillActive() { return true; }
  // -1: the page moved the sheet itself; 0: the next page in index order.
  virtual int OnWizardNext() { return 0; }
  // The return page when one is set (-1), else 0 (the previous page).
  virtual int OnWizardBack();
  // Ends the wizard with OK.
  virtual bool OnWizardFinish();
  // Ends the wizard with Cancel.
  virtual void OnCancel();

  // The banner into control 1011: 120 pixels wide and centred when the
  // control is wider, else its width; its height from the top when the
  // control is shorter than 295, else 295 centred.
  void PaintBanner(wxDC& dc);
  // Where PaintBanner draws for a control rectangle.
  static wxRect BannerRect(const wxRect& control);

  WizardSheet_t& GetSheet() const { return m_sheet; }
  WizardData_t& GetData() const;
  PageId_t GetPageId() const { return m_id; }
  unsigned GetTemplateId() const { return m_templateId; }

 protected:
  // With a template, each of these is the template's control of that id
  // (its place and its text are the template's; a missing one fails as the
  // template's fault); without, it is made here at the place given. A text
  // without an id is the template's own and is made only without one
  // (null with a template).
  // A static text (wrapping) in dialog units.
  wxStaticText* AddText(int id, const afx::DlgRect_t& rect, const wxString& label = wxString());
  // An empty placeholder control for an embedded window.
  wxWindow* AddPlaceholder(int id, const afx::DlgRect_t& rect);
  // Any other control: make builds it on the parent given when there is no
  // template.
  template <class Control_t>
  Control_t* AddControl(int id, const std::function<Control_t*(wxWindow* parent)>& make) {
    if (m_template == nullptr) return make(this);
    auto* control = dynamic_cast<Control_t*>(TemplateControl(id));
    if (control == nullptr) ThrowBadTemplate();
    return control;
  }
  // Where windows embedded at a placeholder go: the template's panel, which
  // covers the page, or the page.
  wxWindow* ControlParent() { return m_template != nullptr ? m_template : this; }
  // Sets a text and wraps it to the control's width.
  static void SetText(wxWindow* control, const wxString& text);

 private:
  wxWindow* TemplateControl(int id);
  [[noreturn]] void ThrowBadTemplate() const;

  WizardSheet_t& m_sheet;
  PageId_t m_id;
  unsigned m_templateId;
  wxBitmap m_banner;
  wxPanel* m_template = nullptr;
};

}  // namespace app
