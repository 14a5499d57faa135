#pragma once
// The read-only rich text control in which map text entities (chart notes,
// paragraphs) are shown, each as its own paragraph with the alignment and
// face of its layout kind (the rules are map::AppendTextEntities).

#include <wx/textctrl.h>

#include <cstdint>

#include "map/features/MAP_PropertyRecords.h"

namespace map {

class TextEntityEditCtrl_t : public wxTextCtrl {
 public:
  TextEntityEditCtrl_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);
  TextEntityEditCtrl_t(const TextEntityEditCtrl_t&) = delete;
  TextEntityEditCtrl_t& operator=(const TextEntityEditCtrl_t&) = delete;

  // Takes the place (id, position, size) of the dialog's control with the
  // id, which goes.
  static TextEntityEditCtrl_t* Replace(wxWindow* dialog, int id);

  // Appends the text entities of the text id from the map.
  void AppendTextEntities(std::uint32_t textId, PropertyMapIntf_t& map);

  // The face each layout kind is shown in: the dialog font's face, and
  // DejaVu Sans Mono (Linux's Courier New) for the fixed-pitch kind.
  static wxString GetFaceName(const std::wstring& face);

 private:
  void OnSize(wxSizeEvent& event);
};

}  // namespace map
