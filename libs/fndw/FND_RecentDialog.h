#pragma once
// "Recently Found Places" (template 6203): the places kept among the
// recent finds, newest first. It opens on the newest, with the map centred
// on it; OK stores the chosen place again (it becomes the newest), Cancel
// puts the map back. The program derives its dialog for Make Waypoint...
// and Preferences....

#include <string>

#include "fndw/FND_FindDialogBase.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"

namespace map {
class Window_t;
}

namespace fnd {

class RecentDialog_t : public FindDialogBase_t {
 public:
  static constexpr unsigned kTemplateId = 6203;

  // Empty texts keep the template's OK caption and title.
  RecentDialog_t(map::Window_t& window, const glo::Optional_t<geo::Position_t>& position, const std::wstring& okText,
                 const std::wstring& caption);
  ~RecentDialog_t() override;
  void OnInitDialog() override;

  // The places read again (the number kept may have changed).
  void Refresh();

 protected:
  // Preferences...: the program shows its sheet, then Refresh.
  void OnPreferences() override { Refresh(); }

 private:
  void BuildControls();
};

}  // namespace fnd
