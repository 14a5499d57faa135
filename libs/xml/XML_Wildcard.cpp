/*
 * Turns DOM elements into bound objects and writes such objects back as DOM. On reading, the
 * stream parses its document and CreateWildcard picks a factory by namespace and local name,
 * falling back to an object that writes nothing. On writing, WriteDocument builds a new document
 * and lets the object fill its root, while nested objects add themselves through WriteAsChild.
 * Both share a collector of schema locations, attached to the root as user data while the content
 * is written.
 */
#include "xml/XML_Wildcard.h"

#include <xercesc/dom/DOM.hpp>

#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"
#include "xml/XML_Writer.h"
#include "xml/impl/XML_XercesErrors.h"

namespace xml {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

const wchar_t kSchemaLocationsKey[] = L"SchemaLocations";

// Rank of a code point in UTF-16 code unit order: characters above U+FFFF are
// written with surrogates (D800-DFFF), which sort before U+E000-U+FFFF.
std::uint32_t Utf16Rank(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  // Adding 0x200000 lifts this range above the last code point, 0x10FFFF: U+FFFD ranks 0x20FFFD
  // and so sorts after U+10000, which keeps 0x10000.
  return (u >= 0xE000 && u <= 0xFFFF) ? u + 0x200000 : u;
}

}  // namespace

bool Utf16Less_t::operator()(const std::wstring& a, const std::wstring& b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return Utf16Rank(a[i]) < Utf16Rank(b[i]);
  }
  return a.size() < b.size();
}

// ---------------------------------------------------------------------------
Wildcard_t::Wildcard_t(const DomElement_t& element)
    : m_namespaceUri(element.GetNamespaceURI()), m_prefix(element.GetPrefix()) {}

Wildcard_t::Wildcard_t(const OptXercesString_t& namespaceUri,
                       const OptXercesString_t& schemaLocation, const OptXercesString_t& prefix)
    : m_namespaceUri(namespaceUri), m_schemaLocation(schemaLocation), m_prefix(prefix) {}

void Wildcard_t::WriteDocument(OStream_t& stream) const {
  DomDocument_t document(m_namespaceUri, m_prefix, GetElementName());
  const DomElement_t root = document.GetDocumentElement();
  SchemaLocations_t locations;
  locations.Add(m_namespaceUri, m_schemaLocation);
  root.SetUserData(kSchemaLocationsKey, &locations);
  // Content comes before the locations, since nested WriteAsChild calls add to the collector; an
  // attribute written earlier would lack theirs.
  WriteContent(root);
  // The collector is a local of this call, so the root lets go of its address before the document
  // is used further.
  root.SetUserData(kSchemaLocationsKey, nullptr);
  WriteSchemaLocations(locations, root);
  Writer_t().Write(stream, document);
}

void Wildcard_t::WriteAsChild(const DomElement_t& parent) const {
  const DomDocument_t document = parent.GetOwnerDocument();
  const DomElement_t element = document.CreateElement(m_namespaceUri, m_prefix, GetElementName());
  // Outside a document started by WriteDocument there is no collector, and the
  // location is not written.
  auto* locations = static_cast<SchemaLocations_t*>(
      document.GetDocumentElement().GetUserData(kSchemaLocationsKey));
  // WriteDocument added the root's location first, so a nested object of the same namespace with
  // another location replaces it for the whole document.
  if (locations) locations->Add(m_namespaceUri, m_schemaLocation);
  parent.AppendChild(element);
  WriteContent(element);
}

// ---------------------------------------------------------------------------
void WildcardPtr_t::Read(IStream_t& stream) {
  // Read into a local first: when ReadDocument throws, neither the pointer nor the code page has
  // changed.
  glo::Optional_t<std::int32_t> codePage;
  WildcardPtr_t root = stream.ReadDocument(codePage);
  m_codePage = codePage;
  // Only the base part is assigned; assigning the whole WildcardPtr_t would overwrite the code
  // page just stored with the empty one in root.
  glo::SmartPtr_t<Wildcard_t>::operator=(root);
}

// ---------------------------------------------------------------------------
WildcardPtr_t IStream_t::CreateWildcard(const DomElement_t& element) {
  if (!m_registry.empty()) {
    const std::wstring key = element.GetNamespaceURI().GetOrEmpty();
    auto entry = m_registry.find(key);
    const std::wstring localName = element.GetLocalName();
    if (entry != m_registry.end() && !localName.empty()) {
      auto factory = entry->second.rootFactories.find(localName);
      // A name registered with a null factory is treated like an unregistered one.
      if (factory != entry->second.rootFactories.end() && factory->second)
        return WildcardPtr_t(factory->second->Create(element, *this));
    }
  }
  return WildcardPtr_t(new UnknownWildcard_t(element));
}

WildcardPtr_t IStream_t::ReadDocument(glo::Optional_t<std::int32_t>& codePage) {
  // Bound objects copy what they need while they are built; the DOM goes with
  // the reader.
  Reader_t reader(*this, m_registry);
  codePage = reader.GetDeclaredCodePage();
  return CreateWildcard(reader.GetDocumentElement());
}

// ---------------------------------------------------------------------------
void SchemaLocations_t::Add(const OptXercesString_t& namespaceUri,
                            const OptXercesString_t& location) {
  if (location.IsEmpty()) return;
  // Without a namespace there is no URI to pair the location with, so it goes to a separate field
  // and later a separate attribute.
  if (namespaceUri.IsSet())
    m_locations[namespaceUri.Get()] = location.Get();
  else
    m_noNamespaceLocation = location.Get();
}

void WriteSchemaLocations(const SchemaLocations_t& locations, const DomElement_t& element) {
  std::wstring text;
  for (const auto& [namespaceUri, location] : locations.GetLocations()) {
    if (!text.empty()) text += L' ';
    // Namespaces urn:a and urn:b with locations a.xsd and b.xsd give "urn:a a.xsd urn:b b.xsd", in
    // the map's order.
    text += namespaceUri + L' ' + location;
  }
  if (!text.empty()) {
    element.SetAttributeChecked(L"xmlns:xsi", kSchemaInstanceNamespace);
    glo::Assert(!element.HasAttribute(L"xsi:schemaLocation"), __FILE__, __LINE__);
    element.SetAttribute(L"xsi:schemaLocation", text);
  }
  if (!locations.GetNoNamespaceLocation().empty()) {
    element.SetAttributeChecked(L"xmlns:xsi", kSchemaInstanceNamespace);
    glo::Assert(!element.HasAttribute(L"xsi:noNamespaceSchemaLocation"), __FILE__, __LINE__);
    element.SetAttribute(L"xsi:noNamespaceSchemaLocation", locations.GetNoNamespaceLocation());
  }
}

// ---------------------------------------------------------------------------
WildcardVector_t ReadWildcards(const DomElement_t& element, IStream_t& stream) {
  WildcardVector_t wildcards;
  impl::CallDom(__FILE__, __LINE__, [&] {
    for (xc::DOMNode* child = element.Get()->getFirstChild(); child;
         child = child->getNextSibling()) {
      if (child->getNodeType() == xc::DOMNode::ELEMENT_NODE)
        wildcards.push_back(stream.CreateWildcard(DomElement_t(static_cast<xc::DOMElement*>(child))));
    }
  });
  return wildcards;
}

void WriteWildcards(const WildcardVector_t& wildcards, const DomElement_t& parent) {
  // Every pointer must refer to an object, as those from ReadWildcards do. Unknown elements write
  // nothing, so fewer children may come out than were read.
  for (const WildcardPtr_t& wildcard : wildcards) wildcard->WriteAsChild(parent);
}

bool CanParseFile(const std::wstring& path) {
  try {
    // With an empty registry CreateWildcard makes the root an UnknownWildcard_t, so no bound class
    // takes part in the answer.
    IFileStream_t stream(path, SchemaMap_t());
    WildcardPtr_t root;
    root.Read(stream);
    return true;
  } catch (const Exception_t&) {
    return false;
  }
}

}  // namespace xml
