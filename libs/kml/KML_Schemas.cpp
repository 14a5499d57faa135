/*
 * Holds the namespace test and the schema list handed to the XML reader.
 */
#include "kml/KML_Schemas.h"

#include "vdres/CustomResources_kml.h"

namespace kml {

bool IsKml22Namespace(const std::wstring& namespaceUri) { return namespaceUri == kKml22Namespace; }

const xml::SchemaList_t& GetKmlSchemas() {
  // Built once; the resources are registered before anyone gets the list.
  static const xml::SchemaList_t schemas = [] {
    vdres::RegisterCustomResources_kml();
    return xml::SchemaList_t{{kAtomNamespace, kAtomSchema}, {kXal20Namespace, kXal20Schema},
                             {kKml22Namespace, kKml22Schema}};
  }();
  return schemas;
}

}  // namespace kml
