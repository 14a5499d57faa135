/*
 * Turns the UTF-8 text of the schema bindings into wide strings.
 */
#include "kml/impl/KML_Bindings.h"

#include "glo/GLO_StringConv.h"

namespace kml::impl {

std::wstring FromBinding(const std::string& text) { return glo::FromUtf8(text); }

}  // namespace kml::impl
