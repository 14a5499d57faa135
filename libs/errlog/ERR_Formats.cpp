#include "errlog/ERR_Formats.h"

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/util/XMLString.hpp>

#include "glo/GLO_Exception.h"
#include "xml/XML_Dom.h"
#include "xml/impl/XML_Base64Check.h"
#include "xml/impl/XML_HugePages.h"
#include "xml/impl/XML_Text.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace xc = XERCES_CPP_NAMESPACE;

namespace bf1 {

const wchar_t* const kNamespace = L"http://www.korvex.com/xmlschemas/BinaryFile/v1";

BinaryFile_t::BinaryFile_t(std::vector<File_t> fileList)
    : xml::Wildcard_t(xml::OptXercesString_t(std::wstring(kNamespace)), {}, {}), files(std::move(fileList)) {}

Extensions_t::Extensions_t(const xml::DomNode_t& node, xml::IStream_t& stream)
    : elements(xml::ReadWildcards(xml::DomElement_t(node), stream)) {}

void Extensions_t::WriteMembers(const xml::DomElement_t& e) const { xml::WriteWildcards(elements, e); }

File_t::File_t(const xml::DomElement_t& e, xml::IStream_t& s) : binary(Base64_t::Value_t()) {
  // In the order the members are read from the tree, so that the first
  // failure is the one it would raise.
  const xml::DomNode_t binaryNode = xml::GetChildElement(e, L"Binary");
  auto* stream = binaryNode.IsNull() ? dynamic_cast<LogStream_t*>(&s) : nullptr;
  if (stream != nullptr) {
    LogStream_t::Taken_t taken = stream->TakeNext();
    if (taken.failure) std::rethrow_exception(taken.failure);
    binary.Get() = std::move(taken.bytes);
    for (auto [member, text] : {std::pair{&fileName, &taken.fileName}, std::pair{&description, &taken.description}}) {
      if (!text->IsSet()) continue;
      member->Set(String_t(std::wstring()));
      member->Get().Get() = std::move(text->Get());
    }
  } else {
    binary.Get() = std::move(Base64_t(binaryNode, s).Get());
    fileName = xml::Optional_t<String_t>(xml::GetChildElement(e, L"FileName"), s);
    description = xml::Optional_t<String_t>(xml::GetChildElement(e, L"Description"), s);
  }
  extensions = xml::Optional_t<Extensions_t>(xml::GetChildElement(e, L"Extensions"), s);
}

LogStream_t::LogStream_t(std::string bytes, const std::wstring& systemId, const xml::SchemaMap_t& registry)
    : xml::IStringStream_t(std::move(bytes), systemId, registry) {}

LogStream_t::~LogStream_t() = default;

xml::WildcardPtr_t LogStream_t::Read(std::string bytes, const std::wstring& systemId,
                                     const xml::SchemaMap_t& registry) {
  LogStream_t in(std::move(bytes), systemId, registry);
  xml::WildcardPtr_t root;
  {
    const xml::Reader_t reader(in, xml::ToSchemaList(in.GetRegistry()), xml::Doctype_t::kAllowed, &in);
    root = in.CreateWildcard(reader.GetDocumentElement());
  }
  // A file taken and not bound is a fault of the stream, not of the log.
  glo::Assert(in.AllBound() || dynamic_cast<ae1::ErrorReport_t*>(root.Get()) == nullptr, __FILE__, __LINE__);
  return root;
}

bool LogStream_t::CanTakeFiles(const std::string& text) {
  // The markup is looked for as ASCII: a text that begins otherwise (a
  // byte order mark, UTF-16) is left to the tree.
  if (text.size() < 2 || text[0] != '<' || text[1] == '\0') return false;
  // One pass over the text's tags, which the open of a large log would
  // otherwise go through once for each markup.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin; at < end; ++at) {
    at = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)));
    if (at == nullptr) return true;
    const std::string_view tag(at, static_cast<std::size_t>(end - at));
    if (tag.size() < 2) return true;
    // The declaration is the one processing instruction allowed, and only
    // where it stands.
    if (tag[1] == '?' && at != begin) return false;
    if (tag[1] == '!' && (tag.starts_with("<!--") || tag.starts_with("<![CDATA[") || tag.starts_with("<!DOCTYPE")))
      return false;
  }
  return true;
}

namespace {

bool Is(const XMLCh* text, const char16_t* name) {
  return text != nullptr && xc::XMLString::equals(text, reinterpret_cast<const XMLCh*>(name));
}

// Whether the element of that name is the one of that format: the parser
// hands a namespace over at the same address each time it is met.
bool IsIn(const XMLCh* namespaceUri, const std::u16string& format, const XMLCh*& known) {
  if (namespaceUri == nullptr) return false;
  if (namespaceUri == known) return true;
  if (!Is(namespaceUri, format.c_str())) return false;
  known = namespaceUri;
  return true;
}

// The UTF-16 of a text of ASCII characters (a namespace).
std::u16string AsciiUtf16(const wchar_t* text) {
  std::u16string units;
  for (; *text; ++text) units += static_cast<char16_t>(*text);
  return units;
}

}  // namespace

namespace {

// Made when first asked for: a program may read a log before this file's
// statics are made.
const std::u16string& ReportsUtf16() {
  static const std::u16string units = AsciiUtf16(ae1::kNamespace);
  return units;
}
const std::u16string& FilesUtf16() {
  static const std::u16string units = AsciiUtf16(kNamespace);
  return units;
}
// The elements above an attached file's members, the first four in the
// reports' format, the others in the files' own.
constexpr std::size_t kReportLevels = 4;
constexpr const char16_t* kFileAncestors[] = {u"ErrorReport", u"Error", u"Exception", u"Extra", u"BinaryFile", u"File"};

}  // namespace

bool LogStream_t::PathIsFiles(std::size_t count) const {
  for (std::size_t d = 0; d < count; ++d)
    if (!m_path[d]) return false;
  return true;
}

bool LogStream_t::TakesElement(const XMLCh* namespaceUri, const XMLCh* localName, std::size_t depth) {
  // Every element outside a taken one is asked here, so the last one met
  // at each smaller depth is an ancestor of this one. Whether it is the one
  // above a file's members there is found once, as it starts, not again for
  // each element below it.
  if (m_path.size() <= depth) m_path.resize(depth + 1);
  const bool files = depth >= kReportLevels;
  m_path[depth] = depth < std::size(kFileAncestors) &&
                  IsIn(namespaceUri, files ? FilesUtf16() : ReportsUtf16(), files ? m_filesUri : m_reportsUri) &&
                  Is(localName, kFileAncestors[depth]);
  if (depth < 5 || depth > 6) return false;
  if (!PathIsFiles(6)) return false;
  if (depth == 5) {
    m_files.emplace_back();
    return false;
  }
  if (!IsIn(namespaceUri, FilesUtf16(), m_filesUri)) return false;
  return Is(localName, u"Binary") || Is(localName, u"FileName") || Is(localName, u"Description");
}

bool LogStream_t::TakesTexts(std::size_t depth) {
  // A report's Extra, whose texts (up to a mebibyte each) the binding takes
  // from here rather than from a copy in the tree.
  if (depth + 1 != kReportLevels || !PathIsFiles(kReportLevels)) return false;
  m_texts.emplace_back();
  return true;
}

void LogStream_t::ElementText(const XMLCh* text, std::size_t length) {
  m_texts.back().push_back(xml::impl::FromXmlCh(text, length));
}

bool LogStream_t::TakesTextsOf(const xml::DomElement_t& extra) {
  // The same elements as TakesTexts asks for, the report's root the
  // document's.
  const xc::DOMNode* node = extra.Get();
  for (std::size_t d = kReportLevels; d-- > 0; node = node->getParentNode()) {
    if (node == nullptr || node->getNodeType() != xc::DOMNode::ELEMENT_NODE ||
        !Is(node->getNamespaceURI(), ReportsUtf16().c_str()) || !Is(node->getLocalName(), kFileAncestors[d]))
      return false;
  }
  return node != nullptr && node->getNodeType() == xc::DOMNode::DOCUMENT_NODE;
}

std::vector<std::wstring> LogStream_t::TakeNextTexts() {
  glo::Assert(m_nextTexts < m_texts.size(), __FILE__, __LINE__);
  return std::move(m_texts[m_nextTexts++]);
}

void LogStream_t::StartElement(const XMLCh*, const XMLCh* localName, const XMLCh*, const xml::StreamedAttribute_t*,
                               std::size_t) {
  if (m_member != Member_t::kNone) {
    ++m_inner;
    return;
  }
  m_member = Is(localName, u"Binary") ? Member_t::kBinary : Is(localName, u"FileName") ? Member_t::kFileName
                                                                                       : Member_t::kDescription;
  if (m_member == Member_t::kBinary) ++m_binaries;
  m_text.clear();
}

void LogStream_t::Characters(const XMLCh* text, std::size_t length) {
  if (m_member == Member_t::kNone || m_inner > 0) return;
  m_text.append(reinterpret_cast<const char16_t*>(text), length);
  // A Binary's text goes in pieces small enough to stay in the cache.
  constexpr std::size_t kPiece = std::size_t(1) << 14;
  if (m_member == Member_t::kBinary && m_text.size() >= kPiece) DecodePending(false);
}

void LogStream_t::EndElement() {
  if (m_inner > 0) {
    --m_inner;
    return;
  }
  Taken_t& file = m_files.back();
  if (m_member == Member_t::kBinary) {
    DecodePending(true);
  } else {
    (m_member == Member_t::kFileName ? file.fileName : file.description)
        .Set(xml::impl::FromXmlCh(reinterpret_cast<const XMLCh*>(m_text.data()), m_text.size()));
  }
  m_text.clear();
  m_member = Member_t::kNone;
}

void LogStream_t::DecodePending(bool all) {
  Taken_t& file = m_files.back();
  // Up to the end of the last whole group: a group of four characters of
  // the alphabet (padding included) is decoded alike whatever the text
  // around it, so the pieces give the bytes the whole text gives, and a
  // failure is the one the whole text raises. After a failure the rest is
  // not looked at.
  std::size_t end = m_text.size();
  if (!file.failure) {
    try {
      if (!all && file.bytes.capacity() == 0) {
        file.bytes.reserve(RoomForBinary(m_binaries - 1));
        xml::impl::PreferHugePages(file.bytes.data(), file.bytes.capacity());
      }
      std::vector<std::uint8_t> bytes =
          all ? xml::base64BinaryConverter_t::FromUtf16(m_text.data(), m_text.size())
              : xml::base64BinaryConverter_t::FromUtf16Groups(m_text.data(), m_text.size(), end);
      file.bytes.insert(file.bytes.end(), bytes.begin(), bytes.end());
    } catch (...) {
      file.failure = std::current_exception();
      end = m_text.size();
    }
  }
  m_text.erase(0, end);
}

std::size_t LogStream_t::RoomForBinary(std::size_t index) {
  // A long attachment's bytes grown piece by piece were copied to new
  // memory at each growth of their vector. The document's text after the
  // start tag, up to the next markup, bounds the characters of the
  // element's text (none takes less than a byte, and references and line
  // ends only shrink), so three quarters of it bound the bytes. The tags
  // are found by their local name alone: one of another format that the
  // parser does not hand over shifts which length a Binary is given, at
  // worst room it does not use. Each length goes to one Binary only, so
  // all the room given stays within the document's size.
  if (!m_binaryRunsFound) {
    m_binaryRunsFound = true;
    const std::string& text = GetBytes();
    constexpr std::string_view kName = "Binary";
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
      std::size_t nameEnd = at + 1;
      while (nameEnd < text.size() && std::strchr(" \t\r\n/>", text[nameEnd]) == nullptr) ++nameEnd;
      const std::string_view name(text.data() + at + 1, nameEnd - at - 1);
      const std::size_t colon = name.rfind(':');
      if (name.substr(colon == std::string_view::npos ? 0 : colon + 1) != kName) continue;
      const std::size_t close = text.find('>', nameEnd);
      if (close == std::string::npos) break;
      const std::size_t next = text.find('<', close);
      m_binaryRuns.push_back(text[close - 1] == '/' ? 0 : (next == std::string::npos ? text.size() : next) - close - 1);
    }
  }
  if (index >= m_binaryRuns.size()) return 0;
  return std::min(m_binaryRuns[index], xml::kMaxValueChars) / 4 * 3;
}

LogStream_t::Taken_t LogStream_t::TakeNext() {
  glo::Assert(m_next < m_files.size(), __FILE__, __LINE__);
  return std::move(m_files[m_next++]);
}

}  // namespace bf1

namespace ae1 {

const wchar_t* const kNamespace = L"http://www.korvex.com/xmlschemas/ApplicationErrors/v1";

BuildType_t::BuildType_t(const std::wstring& text) : Token_t(text) {
  xml::CheckEnumeration(text, {L"Internal", L"Alpha", L"Beta", L"Release"}, __FILE__, __LINE__);
}

PartNumber_t::PartNumber_t(const std::wstring& text) : Token_t(text) {
  xml::CheckPattern(text, L"[\\p{Lu}\\d]{3}-[\\p{Lu}\\d]{5}-[\\p{Lu}\\d]{2}", __FILE__, __LINE__);
}

ErrorReport_t::ErrorReport_t(std::vector<Error_t> errorList)
    : xml::Wildcard_t(xml::OptXercesString_t(std::wstring(kNamespace)), {}, {}), errors(std::move(errorList)) {}

namespace {

// An element of an Extra that no factory claims, copied into plain strings
// (a parser document of its own would cost hundreds of times the element's
// text) and rebuilt unchanged when the log is written, so that what another
// build or the server put there is not lost.
class KeptElement_t : public xml::Wildcard_t {
 public:
  KeptElement_t(const xml::DomElement_t& element, xml::IStream_t& stream)
      : xml::Wildcard_t(element),
        m_name(element.GetLocalName().empty() ? element.GetNodeName() : element.GetLocalName()) {
    Copy(element.Get(), m_root, stream);
  }
  std::wstring GetElementName() const override { return m_name; }
  void WriteDocument(xml::OStream_t&) const override { throw glo::Assert_t(__FILE__, __LINE__); }
  void WriteAsChild(const xml::DomElement_t& parent) const override {
    parent.Get()->appendChild(Build(*parent.Get()->getOwnerDocument(), m_root));
  }
  void WriteContent(const xml::DomElement_t&) const override {}

 private:
  using Text_t = std::basic_string<XMLCh>;
  struct Node_t {
    xc::DOMNode::NodeType type = xc::DOMNode::ELEMENT_NODE;
    Text_t space, name, value;                   // element: namespace and qualified name; others: text
    std::vector<std::array<Text_t, 3>> attributes;  // namespace, qualified name, value
    std::vector<Node_t> children;
  };

  static Text_t Of(const XMLCh* text) { return text ? Text_t(text) : Text_t(); }

  // The budget is the document's: more foreign content than that is not a
  // log any build wrote, however its reports share it out.
  static void Copy(const xc::DOMNode* from, Node_t& to, xml::IStream_t& stream) {
    if (!stream.TakeKeptNode())
      throw xml::ParseException_t(__FILE__, __LINE__, L"Too much foreign content in the error log.");
    to.type = from->getNodeType();
    if (to.type != xc::DOMNode::ELEMENT_NODE) {
      to.value = Of(from->getNodeValue());
      if (to.type == xc::DOMNode::PROCESSING_INSTRUCTION_NODE) to.name = Of(from->getNodeName());
      return;
    }
    to.space = Of(from->getNamespaceURI());
    to.name = Of(from->getNodeName());
    if (const xc::DOMNamedNodeMap* attributes = from->getAttributes())
      for (XMLSize_t n = 0; n < attributes->getLength(); ++n) {
        const xc::DOMNode* a = attributes->item(n);
        to.attributes.push_back({Of(a->getNamespaceURI()), Of(a->getNodeName()), Of(a->getNodeValue())});
      }
    for (const xc::DOMNode* child = from->getFirstChild(); child; child = child->getNextSibling()) {
      const auto type = child->getNodeType();
      if (type != xc::DOMNode::ELEMENT_NODE && type != xc::DOMNode::TEXT_NODE &&
          type != xc::DOMNode::CDATA_SECTION_NODE && type != xc::DOMNode::COMMENT_NODE &&
          type != xc::DOMNode::PROCESSING_INSTRUCTION_NODE)
        continue;
      to.children.emplace_back();
      Copy(child, to.children.back(), stream);
    }
  }

  static const XMLCh* Or0(const Text_t& text) { return text.empty() ? nullptr : text.c_str(); }

  static xc::DOMNode* Build(xc::DOMDocument& document, const Node_t& node) {
    switch (node.type) {
      case xc::DOMNode::TEXT_NODE: return document.createTextNode(node.value.c_str());
      case xc::DOMNode::CDATA_SECTION_NODE: return document.createCDATASection(node.value.c_str());
      case xc::DOMNode::COMMENT_NODE: return document.createComment(node.value.c_str());
      case xc::DOMNode::PROCESSING_INSTRUCTION_NODE:
        return document.createProcessingInstruction(node.name.c_str(), node.value.c_str());
      default: break;
    }
    xc::DOMElement* element = document.createElementNS(Or0(node.space), node.name.c_str());
    for (const auto& [space, name, value] : node.attributes)
      element->setAttributeNS(Or0(space), name.c_str(), value.c_str());
    for (const Node_t& child : node.children) element->appendChild(Build(document, child));
    return element;
  }

  std::wstring m_name;
  Node_t m_root;
};

}  // namespace

Extra_t::Extra_t(const xml::DomNode_t& node, xml::IStream_t& stream) {
  const xml::DomElement_t e(node);
  auto* taken = dynamic_cast<bf1::LogStream_t*>(&stream);
  texts = taken != nullptr && bf1::LogStream_t::TakesTextsOf(e) ? taken->TakeNextTexts() : xml::ReadText(e);
  for (xc::DOMNode* child = e.Get()->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (child->getNodeType() == xc::DOMNode::ELEMENT_NODE) {
      const xml::DomElement_t element(static_cast<xc::DOMElement*>(child));
      xml::WildcardPtr_t bound = stream.CreateWildcard(element);
      if (dynamic_cast<const xml::UnknownWildcard_t*>(bound.Get()) != nullptr)
        bound = xml::WildcardPtr_t(new KeptElement_t(element, stream));
      elements.push_back(bound);
    }
  }
}

void Extra_t::WriteMembers(const xml::DomElement_t& e) const {
  xml::WriteText(texts, e);
  xml::WriteWildcards(elements, e);
}

xml::SchemaMap_t GetLogSchemas() {
  xml::SchemaMap_t map = xml::MakeSchemaMap<ErrorReport_t, ErrorResponse_t>(kNamespace, kSchemaResource);
  map.merge(xml::MakeSchemaMap<bf1::BinaryFile_t>(bf1::kNamespace, bf1::kSchemaResource));
  return map;
}

}  // namespace ae1
