#pragma once
// The route dialog's "Notes" page: the route's notes in one edit box, at
// most 15,000 characters; each change goes into the dialog's working copy,
// which the dialog's OK stores when the notes differ from the opening ones.

#include "afx/AFX_PropertySheet.h"

class wxTextCtrl;

namespace vd {

class RouteDialog_t;

class RouteNotesPage_t : public afx::ResizablePropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = 9421;
  static constexpr int kNotes = 9421;
  static constexpr unsigned long kMaxLength = 15000;

  RouteNotesPage_t(wxWindow* book, RouteDialog_t& dialog);
  wxTextCtrl& GetEdit() { return *m_edit; }
  // The copy's notes into the box (the dialog's route changed).
  void LoadNotes();

 private:
  RouteDialog_t& m_dialog;
  wxTextCtrl* m_edit = nullptr;
};

}  // namespace vd
