// Feeds arbitrary bytes to the document parser as the program reads outside
// files: namespace-aware, validating only against a grammar the document names
// (answered empty), entity expansion capped. A document that parses is walked
// and written back. Every failure must be an xml::Exception_t; anything else
// (a crash, a failed internal check, a leak) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "xml/XML_Dom.h"
#include "xml/XML_Element.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"
#include "xml/XML_Wildcard.h"
#include "xml/XML_Writer.h"

#include "../FUZZ_XercesLeaks.h"

namespace {

// Depth-first over the element tree, reading what a bound class would read.
void Walk(const xml::DomElement_t& element, xml::IStream_t& stream, int depth) {
  if (depth > 64) return;
  element.GetNodeName();
  element.GetNamespaceURI();
  xml::ReadText(element);
  for (const xml::WildcardPtr_t& child : xml::ReadWildcards(element, stream)) child->GetNamespaceUri();
  for (const xml::DomElement_t& child : xml::GetChildElements(element, L"a")) Walk(child, stream, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    xml::IStringStream_t stream(bytes);
    xml::Reader_t reader(stream, xml::SchemaList_t{});
    reader.GetDeclaredCodePage();
    Walk(reader.GetDocumentElement(), stream, 0);
    xml::OStringStream_t out;
    xml::Writer_t().Write(out, reader.GetDocument());
  } catch (const xml::Exception_t&) {
    // Refused, as outside input may be.
  }
  return 0;
}
