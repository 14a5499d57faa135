#include "gpxex/GPXEX_DocumentFactory.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include "fil/FIL_File.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "gpxex/GPXEX_Exception.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "gpxex/impl/GPXEX_Parts.h"
#include "gpxex/impl/GPXEX_TrackPointStream.h"
#include "gpxex/impl/GPXEX_Tree11.h"
#include "gpxex/impl/GPXEX_XmlText.h"
#include "vdres/CustomResources_gpx.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace gpxex {

xml::SchemaList_t MakeSchemaSet() {
  static std::once_flag registered;
  std::call_once(registered, vdres::RegisterCustomResources_gpx);
  return {
      {kGpx10Namespace, kGpx10Schema},
      {kGpx11Namespace, kGpx11Schema},
      {kGpxExtensionsV2Namespace, kGpxExtensionsV2Schema},
      {kGpxExtensionsV3Namespace, kGpxExtensionsV3Schema},
      {kTrackPointExtensionV1Namespace, kTrackPointExtensionV1Schema},
      {kWaypointExtensionV1Namespace, kWaypointExtensionV1Schema},
  };
}

std::unique_ptr<DocumentIntf_t> ParseDocument(xml::IStream_t& input, bool* ownDoctype) {
  // The document's local times are read under one time zone, on this thread
  // and on the stream's.
  const glo::LocalOffsetScope_t localOffsets;
  impl::TrackPointStream_t trackPoints;
  xml::Reader_t reader(input, MakeSchemaSet(), xml::Doctype_t::kAllowed, &trackPoints);
  const xml::DomElement_t root = reader.GetDocumentElement();
  if (ownDoctype) *ownDoctype = root.Get()->getOwnerDocument()->getDoctype() != nullptr;
  const std::wstring ns = root.GetNamespaceURI().GetOrEmpty();
  if (ns == kGpx10Namespace) return std::make_unique<Document10_t>(impl::BuildGpx10Tree(*root.Get()));
  if (ns == kGpx11Namespace) return impl::MakeDocument11(*root.Get(), trackPoints);
  // Every caller goes on to read the document: a file of another kind is
  // refused here rather than handed over as nothing.
  throw InvalidGpxFile_t(__FILE__, __LINE__);
}

namespace impl {

std::unique_ptr<DocumentIntf_t> MakeDocument11(XERCES_CPP_NAMESPACE::DOMElement& root, TrackPointStream_t& stream) {
  Gpx11Content_t content = BuildGpx11Content(root, &stream);
  return std::make_unique<Document11_t>(std::move(content.tree), std::move(content.trackPoints),
                                        std::move(content.waypointEntries), std::move(content.routePointExtensions),
                                        content.polylinesBuilt);
}

}  // namespace impl

namespace {

// Drops every well-formed sequence whose code point XML does not allow
// (NUL and the encoded surrogates included). Malformed bytes are kept as
// they are, so the next parse reports them rather than the repair guessing.
std::string FilterUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) {
      length = 1, code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    bool wellFormed = length > 0 && i + length <= n;
    for (std::size_t k = 1; wellFormed && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) wellFormed = false;
      code = code << 6 | (next & 0x3F);
    }
    if (!wellFormed) {
      out += bytes[i];
      ++i;
      continue;
    }
    if (impl::IsXmlChar(code)) out.append(bytes, i, length);
    i += length;
  }
  return out;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The code page of a single-byte encoding name; 28591 stands for ISO-8859-1
// itself (every byte its own code point). Empty for any other name.
glo::Optional_t<unsigned> SingleByteCodePage(const std::string& upperName) {
  static const char* const kLatin1[] = {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "LATIN1",      "LATIN-1",
                                        "LATIN_1",    "L1",        "IBM819",     "IBM-819",     "CP819",
                                        "CSISOLATIN1", "ISO-IR-100"};
  for (const char* name : kLatin1)
    if (upperName == name) return 28591u;
  static const char* const kAscii[] = {"US-ASCII", "USASCII", "ASCII", "US_ASCII"};
  for (const char* name : kAscii)
    if (upperName == name) return glo::kCodePageUsAscii;
  unsigned codePage = 0;
  for (const char* prefix : {"WINDOWS-", "CP"}) {
    const std::string p(prefix);
    if (upperName.size() == p.size() + 4 && upperName.compare(0, p.size(), p) == 0 &&
        upperName.compare(p.size(), 3, "125") == 0 && upperName[p.size() + 3] >= '0' && upperName[p.size() + 3] <= '8')
      codePage = 1250 + static_cast<unsigned>(upperName[p.size() + 3] - '0');
  }
  if (upperName.compare(0, 9, "ISO-8859-") == 0 && upperName.size() <= 11) {
    const std::string part = upperName.substr(9);
    if (!part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const int number = std::stoi(part);
      if (number >= 2 && number <= 16 && number != 12) codePage = 28590 + static_cast<unsigned>(number);
    }
  }
  if (codePage != 0 && glo::IsCodePageSupported(codePage)) return codePage;
  return {};
}

}  // namespace

glo::Optional_t<std::string> RepairXmlCharacters(const std::string& bytes) {
  const bool utf8Bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  // Wider encodings (UTF-16, UTF-32, EBCDIC) announce themselves by their
  // first bytes; they are not read here.
  if (!utf8Bom && bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0' || bytes.compare(0, 2, "\xFE\xFF") == 0 ||
                                        bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\x4C\x6F") == 0))
    return {};
  const impl::XmlDeclaration_t declaration = impl::FindDeclaredEncoding(bytes, utf8Bom ? 3 : 0);
  if (!declaration.hasEncoding) return FilterUtf8(bytes);
  const std::string name =
      UpperAscii(bytes.substr(declaration.valueBegin, declaration.valueEnd - declaration.valueBegin));
  if (name == "UTF-8" || name == "UTF8") return FilterUtf8(bytes);
  if (utf8Bom) return {};
  const glo::Optional_t<unsigned> codePage = SingleByteCodePage(name);
  if (!codePage.IsSet()) return {};

  std::wstring text;
  if (codePage.Get() == 28591u) {
    text.reserve(bytes.size());
    for (const char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
  } else {
    text = glo::ToWideString(bytes.data(), bytes.size(), codePage.Get());
  }
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  const std::size_t valueBegin = declaration.valueBegin, valueEnd = declaration.valueEnd;
  // Single-byte text: character i is byte i, so the declaration's offsets
  // hold in the wide text too.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == valueBegin) out += "UTF-8";
    if (i >= valueBegin && i < valueEnd) continue;
    const auto code = static_cast<std::uint32_t>(text[i]);
    if (impl::IsXmlChar(code)) impl::AppendUtf8(out, code);
  }
  return out;
}

std::unique_ptr<DocumentIntf_t> CreateDocument(const std::wstring& path) {
  bool wellFormed = false;
  return CreateDocument(path, wellFormed);
}

std::unique_ptr<DocumentIntf_t> CreateDocument(const std::wstring& path, bool& wellFormed) {
  wellFormed = false;
  // A file of long tracks is parsed in parts side by side; one that part of
  // it fails, or that cannot be parsed so, is parsed whole below.
  if (std::unique_ptr<DocumentIntf_t> document = impl::ReadInParts(path)) {
    // No part of it has a document type.
    wellFormed = true;
    return document;
  }
  std::unique_ptr<xml::ParseException_t> firstFailure;
  try {
    xml::IFileStream_t stream(path);
    bool ownDoctype = false;
    std::unique_ptr<DocumentIntf_t> document = ParseDocument(stream, &ownDoctype);
    // Validated against the schemas, the file's elements escape the checks
    // of a document type of its own, which a plain parse applies.
    wellFormed = !ownDoctype;
    return document;
  } catch (const xml::ParseException_t& e) {
    if (e.GetMessage().find(L"invalid character") == std::wstring::npos)
      throw InvalidGpxFile_t(__FILE__, __LINE__, e.GetMessage());
    firstFailure = std::make_unique<xml::ParseException_t>(e);
  }

  std::string bytes;
  {
    fil::File_t file(path, 0, 0);
    bytes.resize(file.GetSize());
    if (file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size()) throw *firstFailure;
  }
  glo::Optional_t<std::string> repaired = RepairXmlCharacters(bytes);
  // A file the repair leaves as it was (the parser also calls a value its
  // type refuses an invalid character) would only fail again the same way.
  if (!repaired.IsSet() || repaired.Get() == bytes)
    throw InvalidGpxFile_t(__FILE__, __LINE__, firstFailure->GetMessage());
  bytes.clear();
  bytes.shrink_to_fit();

  // The repaired text is parsed from memory under the file's own name, so a
  // failure names the user's file, at the line the file has it on.
  try {
    xml::IStringStream_t stream(std::move(repaired.Get()), path, {});
    return ParseDocument(stream);
  } catch (const xml::ParseException_t& e) {
    throw InvalidGpxFile_t(__FILE__, __LINE__, e.GetMessage());
  }
}

}  // namespace gpxex
