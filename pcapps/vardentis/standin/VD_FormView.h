#pragma once
// The form view's show and hide of the list-page sheet ("User Data Tabs"),
// as far as the application's commands use it.
//
// Stand-in until the form view with its list pages lands (the main frame's
// issue, Part 5.203): it keeps "ShowingFormView" and moves the focus, but
// there is no sheet to show yet.

namespace map {
class Window_t;
}

namespace vd {

class FormView_t {
 public:
  explicit FormView_t(map::Window_t& mapWindow) : m_mapWindow(mapWindow) {}
  // Stores true in "ShowingFormView", takes the focus and repaints the map
  // window.
  void ShowUserDataTabs();
  // Stores false and gives the focus to the map window.
  void HideUserDataTabs();

 private:
  map::Window_t& m_mapWindow;
};

}  // namespace vd
