#include "plm/PLM_Conduit.h"

#include "plm/PLM_Desktop.h"
#include "plm/PLM_Exception.h"

namespace plm {

Conduit_t::Conduit_t(const std::string& creator) {
  const std::int32_t code = GetDesktop().FindConduit(creator, m_record);
  if (code != 0) {
    // A description handed out with a failure is freed before the throw.
    m_record.reset();
    throw ConError_t(__FILE__, __LINE__, code);
  }
}

Conduit_t::~Conduit_t() = default;

bool IsConduitInstalled(const std::string& creator) {
  try {
    Conduit_t conduit(creator);
    return true;
  } catch (const ConError_t&) {
    return false;
  }
}

}  // namespace plm
