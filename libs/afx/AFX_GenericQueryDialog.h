#pragma once
// The question with the buttons Yes, Yes to All, No and No to All, for
// commands that ask the same question for each of several items.

#include <string>

#include "afx/AFX_Dialog.h"

namespace afx {

class GenericQueryDialog_t : public NoRegDialog_t {
 public:
  enum : unsigned { kTemplateId = 4140 };
  enum : int { kIdQuestion = 4114, kIdYes = 6, kIdYesToAll = 4115, kIdNo = 7, kIdNoToAll = 4116, kIdCancel = 2 };

  GenericQueryDialog_t(const std::wstring& question, const std::wstring& title, wxWindow* parent = nullptr);

  // kIdYes, kIdYesToAll, kIdNo, kIdNoToAll, or kIdCancel for Escape and
  // the close box.
  int DoModal();
  void OnInitDialog() override;

 private:
  void BuildControls();

  std::wstring m_question;
  std::wstring m_title;
};

}  // namespace afx
