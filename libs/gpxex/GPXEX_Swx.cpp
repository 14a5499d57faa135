#include "gpxex/GPXEX_Swx.h"

#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "xsl/XSL_XmlTransformer.h"

namespace gpxex {

void TransformSwxToGpx(const std::wstring& swxPath, const std::wstring& gpxPath) {
  MakeSchemaSet();  // makes the carried stylesheets loadable
  xsl::TransformXml(swxPath, gpxPath, kSwxStylesheet);
}

}  // namespace gpxex
