/*
 * Accepts bytes that parse as XML and takes the version text from the parsed document.
 * ReadWebLinkFile fetches the bytes under the same size limit and hands them to ReadWebLink, so
 * both entries apply one test.
 */
#include "standin/WLX_WebLinkFile.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include "fil/FIL_File.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_String.h"
#include "xml/XML_Element.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace wlx {

bool ReadWebLink(const std::string& bytes, std::wstring& version) {
  if (bytes.empty() || bytes.size() > kMaxWebLinkBytes) return false;
  try {
    xml::IStringStream_t stream(bytes);
    xml::Reader_t reader(stream, xml::SchemaList_t{}, xml::Doctype_t::kRefused);
    // In document order, without recursion (the parser bounds the depth too).
    static const XMLCh kVersion[] = {u'v', u'e', u'r', u's', u'i', u'o', u'n', 0};
    const XERCES_CPP_NAMESPACE::DOMNodeList* found =
        reader.GetDocument().GetDomDocument()->getElementsByTagName(kVersion);
    // Cleared before the lookup, so a document without the element gives true and an empty
    // version, not the caller's old text.
    version.clear();
    if (found != nullptr && found->getLength() > 0) {
      const xml::DomElement_t element(static_cast<XERCES_CPP_NAMESPACE::DOMElement*>(found->item(0)));
      for (const std::wstring& text : xml::ReadText(element)) version += text;
      version = glo::Trim(version);
    }
    return true;
  } catch (const xml::Exception_t&) {
    return false;
  }
}

bool ReadWebLinkFile(const std::wstring& path, std::string& bytes, std::wstring& version) {
  try {
    // Only a regular file opens, at once (never a FIFO or a device).
    fil::File_t file(path, 0, 0);
    // Tested before the buffer is sized, so at most 1,048,576 bytes are allocated and the cast to
    // 32 bits below loses nothing.
    if (file.GetSize() == 0 || file.GetSize() > kMaxWebLinkBytes) return false;
    bytes.resize(file.GetSize());
    // Read may deliver less than was asked for; the outer resize cuts off the unread tail.
    bytes.resize(file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  } catch (const glo::Exception_t&) {
    return false;
  }
  return ReadWebLink(bytes, version);
}

}  // namespace wlx
