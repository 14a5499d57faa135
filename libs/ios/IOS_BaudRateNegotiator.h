#pragma once
// A faster serial rate for the length of a scope: the link and the unit
// change to the rate now, and back to 9600 baud when the scope ends.

#include <cstdint>

#include "ios/IOS_SerialLink.h"

namespace ios {

class BaudRateNegotiator_t {
 public:
  static constexpr std::uint32_t kSafeRate = 9600;

  // Negotiates the rate (the link falls back by itself when the unit does
  // not follow); what the link raises passes on.
  BaudRateNegotiator_t(SerialLink_t& link, std::uint32_t rate);
  // Back to 9600 with the unit, or at least on this side; failures of the
  // switch back are swallowed.
  ~BaudRateNegotiator_t();
  BaudRateNegotiator_t(const BaudRateNegotiator_t&) = delete;
  BaudRateNegotiator_t& operator=(const BaudRateNegotiator_t&) = delete;

 private:
  SerialLink_t& m_link;
};

}  // namespace ios
