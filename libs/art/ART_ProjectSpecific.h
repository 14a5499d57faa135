#pragma once
// The two questions the route builders ask whoever started a calculation
// when they set it up: an extension handed to the engine with the start
// heading, and a parameter for a given value. Both answers are passed on to
// the calculation as they are; the neutral answers (null and 0) make it
// behave as if no extension were supplied.

#include <cstdint>

namespace art {

class ProjectSpecificIntf_t {
 public:
  virtual ~ProjectSpecificIntf_t() = default;
  virtual const void* GetCalculationExtension() const = 0;
  virtual void GetCalculationParameter(std::int32_t value, std::int32_t& parameter) const = 0;
};

// The hooks of a road-avoidance calculation, built on the stack by the tool
// that calculates the avoided road: it adds nothing either.
class AvoidanceSpecific_t : public ProjectSpecificIntf_t {
 public:
  const void* GetCalculationExtension() const override { return nullptr; }
  void GetCalculationParameter(std::int32_t /*value*/, std::int32_t& parameter) const override { parameter = 0; }
};

}  // namespace art
