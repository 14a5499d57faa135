#pragma once
// The program's "Find Places": the find-by-name dialog over the map view
// and the document. Mode 0 is the plain dialog of Find Places...; mode 1
// the form that finds a place to insert into a route.

#include <string>

#include "fndw/FND_NameDialog.h"

namespace vd {

class MapWindow_t;

class FindNameDialog_t : public fnd::NameDialog_t {
 public:
  // Empty texts keep the dialog's own OK caption and title.
  FindNameDialog_t(MapWindow_t& window, const std::wstring& okText, const std::wstring& caption, int mode);
  int GetMode() const { return m_mode; }

 private:
  int m_mode;
};

}  // namespace vd
