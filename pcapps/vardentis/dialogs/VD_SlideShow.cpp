/*
 * Collects the product pictures once, at construction, and shows them one at a time in a modal
 * dialog. Show displays a slide and starts a one-shot timer; the timer, Next and a click on the
 * picture all lead to Advance, which shows the next slide, starts over or ends the dialog. RunShow
 * is the entry that declines to open a dialog without slides.
 */
#include "dialogs/VD_SlideShow.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <memory>

#include "dialogs/VD_AboutDialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_Image.h"
#include "afx/AFX_WindowSystem.h"
#include "gdi/GDI_DibSection.h"
#include "map/render/MAP_ScreenRenderer.h"
#include "tdb/TDB_ProductDir.h"

namespace vd {

namespace {

// The picture area in dialog units; larger pictures are scaled down into it.
constexpr afx::DlgRect_t kPictureArea{7, 7, 240, 120};

}  // namespace

std::vector<SlideShow_t::Slide_t> SlideShow_t::CollectSlides(const tdb::ProductDir_t& products) {
  std::vector<Slide_t> slides;
  for (const tdb::Product_t& product : products) {
    if (product.IsEmpty()) continue;
    const tdb::Copyright_t& copyright = product.GetCopyright();
    if (!copyright.imageFolder.IsSet()) continue;
    for (const tdb::Copyright_t::Entry_t& entry : copyright.entries) {
      if (!entry.isImage) continue;
      // The map's own loader keeps the file inside the product's folder.
      const std::unique_ptr<gdi::DibSection_t> image = map::LoadAttributionImage(copyright.imageFolder.Get(), entry.text);
      // The width must be positive but the height only nonzero, so a negative height, as a
      // top-down DIB has, is accepted.
      if (!image || image->GetWidth() <= 0 || image->GetHeight() == 0) continue;
      wxImage picture = afx::ToWxImage(*image);
      if (picture.IsOk()) slides.push_back({product.GetName(), std::move(picture)});
    }
  }
  return slides;
}

SlideShow_t::SlideShow_t(bool endAfterLast, wxWindow* parent)
    : afx::NoRegDialog_t(kTemplateId, parent, "Map Products"),
      m_endAfterLast(endAfterLast),
      m_slides(CollectSlides(tdb::ProductDir_t::Instance())) {
  BuildControls();
  m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Advance(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Advance(); }, kNext);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
  m_picture->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Advance(); });
}

// The timer's handler captures this, so it must not fire once destruction has begun.
SlideShow_t::~SlideShow_t() { m_timer.Stop(); }

void SlideShow_t::BuildControls() {
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 254, 168}));
  m_picture = new wxStaticBitmap(this, kPicture, wxBitmap(), at(kPictureArea), size(kPictureArea));
  const afx::DlgRect_t name{7, 131, 240, 10}, next{143, 147, 50, 14}, close{197, 147, 50, 14};
  m_name = new wxStaticText(this, kProductName, wxString(), at(name), size(name),
                            wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  new wxButton(this, kNext, "&Next", at(next), size(next));
  auto* closeButton = new wxButton(this, wxID_CANCEL, "Close", at(close), size(close));
  closeButton->SetDefault();
  // Return is Close from the start: GTK would give the keyboard to Next,
  // the first button, which Return would then press.
  SetFirstFocus(closeButton);
  SetEscapeId(wxID_CANCEL);
}

void SlideShow_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  CentreOnMainWindow(*this);
  Show(0);
}

int SlideShow_t::RunShow() {
  if (m_slides.empty()) return wxID_CANCEL;
  return DoModal();
}

void SlideShow_t::Show(std::size_t index) {
  // Also covers an empty list, where even index 0 is out of range.
  if (index >= m_slides.size()) return;
  m_current = index;
  const Slide_t& slide = m_slides[index];
  const wxSize area = m_picture->GetSize();
  // A copy is scaled, so the stored slide keeps its full size for the next round.
  wxImage picture = slide.picture;
  if (picture.GetWidth() > area.x || picture.GetHeight() > area.y) {
    // The smaller ratio keeps the proportions: a 960 by 240 picture in a 480 by 240 area gives
    // min(0.5, 1.0) = 0.5, hence 480 by 120.
    const double scale =
        std::min(double(area.x) / picture.GetWidth(), double(area.y) / picture.GetHeight());
    // A very thin picture could round down to 0 pixels, which cannot be scaled to; each side is
    // kept at 1 or more.
    picture.Rescale(std::max(1, int(picture.GetWidth() * scale)), std::max(1, int(picture.GetHeight() * scale)),
                    wxIMAGE_QUALITY_HIGH);
  }
  m_picture->SetBitmap(wxBitmap(picture));
  m_name->SetLabel(wxString(slide.product));
  m_timer.StartOnce(kSlideMilliseconds);
}

void SlideShow_t::Advance() {
  // Matters when Next or a click comes before the timeout: if the show ends here, no Show call
  // would restart the timer and the old one would still fire.
  m_timer.Stop();
  if (m_current + 1 < m_slides.size()) {
    Show(m_current + 1);
  } else if (m_endAfterLast) {
    // EndModal is valid only while the dialog runs modally. wxID_OK tells a show that ran out from
    // one that was closed, which returns wxID_CANCEL.
    if (IsModal()) EndModal(wxID_OK);
  } else {
    Show(0);
  }
}

}  // namespace vd
