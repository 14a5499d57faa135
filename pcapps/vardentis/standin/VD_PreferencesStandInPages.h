#pragma once
// The Preferences sheet's page of a subsystem not built yet: "Find" (6204,
// finding places).
//
// Stand-in: each page has its template number and caption and shows
// nothing; the pages of those subsystems replace it in
// VD_PreferencesPropertySheet.cpp.

#include "afx/AFX_PropertySheet.h"

namespace vd {

class EmptyPreferencesPage_t : public afx::PropertyPage_t {
 public:
  EmptyPreferencesPage_t(wxWindow* book, unsigned templateId) : afx::PropertyPage_t(book, templateId) {}
};

}  // namespace vd
