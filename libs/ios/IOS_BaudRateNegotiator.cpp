#include "ios/IOS_BaudRateNegotiator.h"

namespace ios {

BaudRateNegotiator_t::BaudRateNegotiator_t(SerialLink_t& link, std::uint32_t rate) : m_link(link) {
  if (m_link.GetBaudRate() != rate) m_link.ChangeBaudRate(rate);
}

BaudRateNegotiator_t::~BaudRateNegotiator_t() {
  try {
    if (m_link.GetBaudRate() != kSafeRate) m_link.ChangeBaudRate(kSafeRate);
  } catch (...) {
  }
  // A unit that did not answer: this side goes back anyway, where the unit
  // will be once its own time-out has passed.
  try {
    if (m_link.GetBaudRate() != kSafeRate) m_link.SetBaudRate(kSafeRate);
  } catch (...) {
  }
}

}  // namespace ios
