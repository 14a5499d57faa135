#include "PWY_AboutDialog.h"

#include <memory>

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "PWY_WizardPage.h"
#include "afx/AFX_Image.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace app {

AboutTexts_t MakeAboutTexts(const win::AppMetaData_t& program) {
  AboutTexts_t texts;
  texts.version = win::ResourceString_t(kAboutVersionText, __FILE__, __LINE__).Format(program.GetVersionText(), __FILE__, __LINE__);
  texts.title = win::ResourceString_t(kAboutTitleText, __FILE__, __LINE__).Format(program.GetProductName(), __FILE__, __LINE__);
  texts.notice = program.GetLegalCopyright();
  if (const glo::Optional_t<std::wstring> stamp = program.GetBuildStamp(); stamp.IsSet()) {
    texts.build = stamp.Get();
    if (const glo::Optional_t<std::wstring> label = program.GetBuildAccountText(); label.IsSet()) texts.build += label.Get();
  }
  return texts;
}

SimpleAboutDialog_t::SimpleAboutDialog_t(unsigned templateId, const glo::Optional_t<std::uint32_t>& icon, wxWindow* parent)
    : SimpleAboutDialog_t(templateId, icon, parent, win::GetAppMetaData()) {}

SimpleAboutDialog_t::SimpleAboutDialog_t(unsigned templateId, const glo::Optional_t<std::uint32_t>& icon, wxWindow* parent,
                                         const win::AppMetaData_t& program)
    : afx::NoRegDialog_t(templateId, parent, wxString()), m_icon(icon), m_program(program) {}

void SimpleAboutDialog_t::OnInitDialog() {
  const AboutTexts_t texts = MakeAboutTexts(m_program);
  SetTitle(wxString(texts.title));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* picture = new wxStaticBitmap(this, kIdcAboutIcon, wxNullBitmap);
  row->Add(picture, 0, wxALL, 12);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, kIdcAboutVersion, wxString(texts.version)), 0, wxTOP | wxRIGHT, 12);
  column->Add(new wxStaticText(this, kIdcAboutNotice, wxString(texts.notice)), 0, wxTOP | wxRIGHT, 8);
  column->Add(new wxStaticText(this, kIdcAboutBuild, wxString(texts.build)), 0, wxTOP | wxRIGHT, 8);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  column->Add(ok, 0, wxALL | wxALIGN_RIGHT, 12);
  row->Add(column, 1, wxEXPAND);
  if (m_icon.IsSet()) {
    const int size = wxSystemSettings::GetMetric(wxSYS_ICON_X, this) > 0 ? wxSystemSettings::GetMetric(wxSYS_ICON_X, this) : 32;
    std::unique_ptr<gdi::DibSection_t> image;
    try {
      image = LoadPackImage(m_icon.Get(), L"ICON");
    } catch (const glo::Exception_t&) {
      image.reset();
    }
    // ERROR_RESOURCE_TYPE_NOT_FOUND: the dialog does not handle it.
    if (!image) throw win::Error_t(__FILE__, __LINE__, 1813);
    wxImage picture32 = afx::ToWxImage(*image);
    picture32.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    picture->SetBitmap(wxBitmap(picture32));
  } else {
    picture->Hide();
  }
  SetSizerAndFit(row);
  ok->SetDefault();
  SetEscapeId(wxID_OK);
  CentreOnParent();
  afx::NoRegDialog_t::OnInitDialog();
}

}  // namespace app
