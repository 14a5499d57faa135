#pragma once
// The program's answers to the route builders' project-specific questions:
// it has nothing of its own to add, so both give the neutral answer. Every
// route builder the map window runs is handed this one object.

#include "standin/ART_AutoRouter.h"

namespace vd {

class ProjectSpecific_t : public art::ProjectSpecificIntf_t {
 public:
  static ProjectSpecific_t& Instance();

  bool IsProjectSpecificRouting() const override { return false; }
  void GetProjectSpecificValue(int /*input*/, int& value) const override { value = 0; }
};

}  // namespace vd
