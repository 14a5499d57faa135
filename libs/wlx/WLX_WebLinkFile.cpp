/*
 * Reads a .wlx file in two stages, first its bytes and then a document checked against the schema,
 * and answers questions about that document. The constructors lead to the one that takes bytes, so
 * each object passes through ReadWebLink. The document, path and language are set there, and the
 * methods here only read them. Failures to read the file and documents of another type are raised
 * as xml::ParseException_t, so a caller can handle both as xml::Exception_t.
 */
#include "wlx/WLX_WebLinkFile.h"

#include <mutex>
#include <string>

#include "fil/FIL_File.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "vdres/CustomResources_wlx.h"
#include "win/WIN_Locale.h"
#include "wlx/WLX_Binding.h"
#include "wlx/WLX_Languages.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace wlx {

namespace {

// The entry of a localized token for a language: the first whose code is
// exactly the user's, else the first of all; null when there is none.
template <class Entry>
const Entry* ChooseEntry(const std::vector<Entry>& entries, const std::wstring& language) {
  // With entries ENU and DEU, the user code DEU gives the second entry and FRA falls back to ENU.
  // The result points into the vector, so it must not outlive it.
  for (const Entry& entry : entries)
    if (entry.language.Get() == language) return &entry;
  return entries.empty() ? nullptr : &entries.front();
}

}  // namespace

xml::SchemaMap_t GetWebLinkSchemaMap() {
  static std::once_flag registered;
  // The schema resource must be registered before the map that names it is used. The flag keeps
  // this to one registration, also when several threads arrive at once; the map itself is built on
  // each call.
  std::call_once(registered, vdres::RegisterCustomResources_wlx);
  return xml::MakeSchemaMap<wlx1::Weblink_t>(wlx1::kNamespace, wlx1::kSchemaResource);
}

std::string ReadWebLinkBytes(const std::wstring& path) {
  std::string bytes;
  try {
    fil::File_t file(path, 0, 0);
    // The size is tested before memory is taken for the content. A file of 1048576 bytes passes;
    // one byte more leaves the buffer empty and ends in the exception below, as an empty file
    // does.
    if (file.GetSize() > 0 && file.GetSize() <= kMaxWebLinkBytes) {
      bytes.resize(file.GetSize());
      // Cuts the buffer to the count that was really read, so a short read leaves no zero bytes at
      // the end for the parser.
      bytes.resize(file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    }
  } catch (const glo::Exception_t& e) {
    throw xml::ParseException_t(__FILE__, __LINE__, L"The file " + path + L" cannot be read.",
                                e.GetDetails());
  }
  if (bytes.empty())
    throw xml::ParseException_t(__FILE__, __LINE__, L"The file " + path + L" is empty or too large for a web link.");
  return bytes;
}

xml::WildcardPtr_t ReadWebLink(const std::string& bytes, const std::wstring& systemId) {
  // Tested here as well because bytes may come straight from a caller, such as a built-in link,
  // without passing through ReadWebLinkBytes.
  if (bytes.size() > kMaxWebLinkBytes)
    throw xml::ParseException_t(__FILE__, __LINE__, systemId + L" is too large for a web link.");
  const xml::SchemaMap_t registry = GetWebLinkSchemaMap();
  xml::IStringStream_t stream(bytes, systemId, registry);
  // The format has no document type declaration, and with none refused no
  // entity or content model of the file reaches the parser.
  const xml::Reader_t reader(stream, registry, xml::Doctype_t::kRefused);
  xml::WildcardPtr_t root = stream.CreateWildcard(reader.GetDocumentElement());
  // GetWeblink relies on this test when it casts the root to a reference.
  if (dynamic_cast<const wlx1::Weblink_t*>(root.Get()) == nullptr)
    throw xml::ParseException_t(__FILE__, __LINE__, systemId + L" is not a web link.");
  return root;
}

// ---------------------------------------------------------------------------
WebLinkFile_t::WebLinkFile_t(const std::wstring& path) : WebLinkFile_t(path, GetUserLanguageCode()) {}

WebLinkFile_t::WebLinkFile_t(const std::wstring& path, const std::wstring& languageCode)
    : WebLinkFile_t(path, ReadWebLinkBytes(path), languageCode) {}

// ReadWebLink throws before the object exists, so a constructed link holds a checked document.
WebLinkFile_t::WebLinkFile_t(const std::wstring& path, const std::string& bytes, const std::wstring& languageCode)
    : m_document(ReadWebLink(bytes, path)), m_path(path), m_language(languageCode) {}

const wlx1::Weblink_t& WebLinkFile_t::GetWeblink() const {
  glo::Assert(m_document.Get() != nullptr, "XML_WildcardPtr", 69);
  return dynamic_cast<const wlx1::Weblink_t&>(*m_document.Get());
}

bool WebLinkFile_t::IsLanguageSupported() const {
  const glo::NoCaseEqual_t equal(win::GetUserLocale());
  // An empty list gives false, and the menu then leaves the link out.
  for (const wlx1::Language_t& code : GetWeblink().supportedLanguages.supportedLanguage)
    if (equal(code.Get(), m_language)) return true;
  return false;
}

std::wstring WebLinkFile_t::SelectLocalizedString(const wlx1::LocalizedLiteral_t& token) const {
  const wlx1::LocalizedString_t* entry = ChooseEntry(token.content.Get(), m_language);
  return entry ? entry->string.Get() : std::wstring();
}

glo::Optional_t<std::wstring> WebLinkFile_t::SelectLocalizedFormat(const wlx1::LocalizedValue_t& token) const {
  const wlx1::LocalizedFormat_t* entry = ChooseEntry(token.value.Get(), m_language);
  // ExpandTokens skips a token without a format and goes on, whereas a format whose value the
  // selection lacks makes the whole text absent.
  if (!entry) return {};
  return entry->format.Get();
}

std::wstring WebLinkFile_t::GetDisplayName() const {
  std::wstring name;
  // No selection is at hand here, so values cannot be filled in: a literal "Map of " followed by a
  // value token gives "Map of ?".
  for (const wlx1::TokenPtr_t& token : GetWeblink().displayName.token) {
    if (token.IsLiteral())
      name += token.GetLiteral().content.Get();
    else if (token.IsLocalizedLiteral())
      name += SelectLocalizedString(token.GetLocalizedLiteral());
    else
      name += L'?';
  }
  return name;
}

std::wstring WebLinkFile_t::GetLanguageNames() const {
  std::wstring names;
  for (const wlx1::Language_t& code : GetWeblink().supportedLanguages.supportedLanguage) {
    if (!names.empty()) names += L", ";
    names += GetLanguageName(code.Get());
  }
  return names;
}

std::wstring WebLinkFile_t::GetNamespace() const { return GetWeblink().wlxNamespace.Get(); }

std::wstring WebLinkFile_t::GetVersionText() const { return std::to_wstring(GetWeblink().version.Get()); }

}  // namespace wlx
