#include "kmlw/KMLW_InstallGoogleEarthDialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "kml/KML_GoogleEarth.h"

namespace kmlw {

InstallGoogleEarthDialog_t::InstallGoogleEarthDialog_t()
    : afx::NoRegDialog_t(kTemplateId, nullptr, "Google Earth required", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  BuildControls();
  SetEscapeId(kIdCancel);
  SetAffirmativeId(wxID_NONE);
  Bind(wxEVT_BUTTON, &InstallGoogleEarthDialog_t::OnVisit, this, kIdOk);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kIdCancel); }, kIdCancel);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (IsModal()) EndModal(kIdCancel);
  });
}

// The template's layout, in dialog units.
void InstallGoogleEarthDialog_t::BuildControls() {
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  SetClientSize(size(263, 67));
  new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX), at(10, 11));
  new wxStaticText(this, wxID_ANY, "This feature requires Google Earth to be installed.", at(41, 9), size(186, 8),
                   wxST_NO_AUTORESIZE);
  new wxStaticText(this, wxID_ANY, "Please visit the Google Earth website to download and install it.", at(41, 27),
                   size(222, 8), wxST_NO_AUTORESIZE);
  auto* visit = new wxButton(this, kIdOk, "Visit Google Earth website...", at(41, 45), size(103, 14));
  new wxButton(this, kIdCancel, "Cancel", at(157, 45), size(80, 14));
  visit->SetDefault();
  visit->SetFocus();
}

void InstallGoogleEarthDialog_t::OnVisit(wxCommandEvent&) {
  kml::OpenGoogleEarthSite();
  EndModal(kIdOk);
}

}  // namespace kmlw
