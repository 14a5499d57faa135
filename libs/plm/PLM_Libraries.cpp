#include "plm/PLM_Libraries.h"

#include <cstdint>
#include <string>

#include "plm/PLM_Desktop.h"
#include "plm/PLM_Exception.h"

namespace plm {

Libraries_t::Libraries_t() {
  DesktopIntf_t& desktop = GetDesktop();
  if (!desktop.LoadConduitManager()) throw PalmMissing_t(__FILE__, __LINE__);
  std::string path;
  std::uint32_t size = 260;
  if (desktop.GetConduitManagerPath(path, size) != 0) throw PalmMissing_t(__FILE__, __LINE__);
  // The desktop folder is the conduit manager's drive and folder.
  const std::size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  if (!desktop.LoadLibrary(folder + "UserData.dll")) throw UserDataMissing_t(__FILE__, __LINE__);
  if (!desktop.LoadLibrary(folder + "InstAide.dll")) throw InstaideMissing_t(__FILE__, __LINE__);
}

Libraries_t::~Libraries_t() = default;

bool AreLibrariesPresent() {
  try {
    Libraries_t libraries;
    return true;
  } catch (const Exception_t&) {
    return false;
  }
}

}  // namespace plm
