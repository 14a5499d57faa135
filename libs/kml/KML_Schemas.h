#pragma once
// The KML 2.2 namespace and the schemas every KML file is validated against.

#include <string>

#include "xml/XML_Parser.h"

namespace kml {

inline constexpr const wchar_t* kKml22Namespace = L"http://www.opengis.net/kml/2.2";
inline constexpr const wchar_t* kAtomNamespace = L"http://www.w3.org/2005/Atom";
inline constexpr const wchar_t* kXal20Namespace = L"urn:oasis:names:tc:ciq:xsdschema:xAL:2.0";

// The custom resources of the schemas ("XSD") and of the stylesheet that
// moves older KML into the KML 2.2 namespace ("XSL").
inline constexpr int kKml22Schema = 11659;
inline constexpr int kAtomSchema = 11660;
inline constexpr int kXal20Schema = 11661;
inline constexpr int kNormalizeStylesheet = 11662;

bool IsKml22Namespace(const std::wstring& namespaceUri);

// (namespace, schema resource) of KML 2.2, Atom and xAL 2.0, the imported
// schemas first, so the KML schema finds them loaded. Makes the resources
// loadable on first use.
const xml::SchemaList_t& GetKmlSchemas();

}  // namespace kml
