#pragma once
// The program's answers to the route builders' project-specific questions:
// it has nothing of its own to add, so both give the neutral answer. Every
// route builder the map window runs is handed this one object.

#include <cstdint>

#include "art/ART_ProjectSpecific.h"

namespace vd {

class ProjectSpecific_t : public art::ProjectSpecificIntf_t {
 public:
  static ProjectSpecific_t& Instance();

  const void* GetCalculationExtension() const override { return nullptr; }
  void GetCalculationParameter(std::int32_t /*value*/, std::int32_t& parameter) const override { parameter = 0; }
};

}  // namespace vd
