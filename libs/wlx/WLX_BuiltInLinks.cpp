#include "wlx/WLX_BuiltInLinks.h"

#include "win/WIN_CustomResource.h"
#include "wlx/WLX_WebLinkFile.h"

namespace wlx {

std::string LoadBuiltInLink(unsigned resourceId) {
  GetWebLinkSchemaMap();  // registers the resources of the web links
  const win::CustomResource_t resource = win::LoadCustomResource(resourceId, L"XML");
  return std::string(reinterpret_cast<const char*>(resource.data), resource.size);
}

}  // namespace wlx
