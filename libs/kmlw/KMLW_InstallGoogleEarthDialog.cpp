/*
 * Builds a small modal prompt and turns its buttons into modal results. The constructor lays out
 * the controls first, from a language pack's template or from fixed rectangles, and then binds the
 * handlers by id. The same handlers thus serve both layouts, as long as each supplies the ids
 * kIdOk and kIdCancel.
 */
#include "kmlw/KMLW_InstallGoogleEarthDialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "afx/AFX_DialogTemplate.h"
#include "kml/KML_GoogleEarth.h"

namespace kmlw {

InstallGoogleEarthDialog_t::InstallGoogleEarthDialog_t()
    : afx::NoRegDialog_t(kTemplateId, nullptr, "Google Earth required", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  BuildControls();
  // The buttons use the ids 1 and 2 instead of wxWidgets' standard ones, so Escape has to be tied
  // to kIdCancel by hand.
  SetEscapeId(kIdCancel);
  SetAffirmativeId(wxID_NONE);
  Bind(wxEVT_BUTTON, &InstallGoogleEarthDialog_t::OnVisit, this, kIdOk);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kIdCancel); }, kIdCancel);
  // EndModal is valid only while the modal loop runs. The event isn't skipped, so closing a dialog
  // that isn't modal does nothing.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (IsModal()) EndModal(kIdCancel);
  });
}

// A language pack's template when it has one, else the English layout, in
// dialog units.
void InstallGoogleEarthDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    afx::GetDlgItem(this, kIdOk)->SetFocus();
    afx::GetDlgItem(this, kIdCancel);
    return;
  }
  auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 263, 67}));
  // Only the position of this rectangle is used; the bitmap keeps its own size.
  new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX), at({10, 11, 0, 0}));
  const afx::DlgRect_t first{41, 9, 186, 8}, second{41, 27, 222, 8};
  new wxStaticText(this, wxID_ANY, "This feature requires Google Earth to be installed.", at(first), size(first),
                   wxST_NO_AUTORESIZE);
  new wxStaticText(this, wxID_ANY, "Please visit the Google Earth website to download and install it.", at(second),
                   size(second), wxST_NO_AUTORESIZE);
  const afx::DlgRect_t visitRect{41, 45, 103, 14}, cancelRect{157, 45, 80, 14};
  auto* visit = new wxButton(this, kIdOk, "Visit Google Earth website...", at(visitRect), size(visitRect));
  new wxButton(this, kIdCancel, "Cancel", at(cancelRect), size(cancelRect));
  visit->SetDefault();
  visit->SetFocus();
}

void InstallGoogleEarthDialog_t::OnVisit(wxCommandEvent&) {
  kml::OpenGoogleEarthSite();
  EndModal(kIdOk);
}

}  // namespace kmlw
