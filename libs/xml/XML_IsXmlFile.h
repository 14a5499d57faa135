#pragma once
// Telling an XML file from any other file by its content.

#include <string>

namespace xml {

// True when the whole file parses as a well-formed XML document on the
// hardened parser (no schema is fetched or enforced). A file that cannot be
// read, or any failure of the XML layer, gives false.
bool IsXmlFile(const std::wstring& path);

}  // namespace xml
