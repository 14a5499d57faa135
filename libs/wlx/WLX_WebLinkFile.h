#pragma once
// One web-link file: its document, read and checked against the web-link
// schema, and what the menus and the list of installed links ask of it in
// the user's language (the menu text and the address for a selected item).

#include <cstddef>
#include <string>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "xml/XML_Wildcard.h"

namespace map {
struct NrstFeature_t;
}

namespace wlx1 {
class LocalizedLiteral_t;
class LocalizedValue_t;
class TokenCollection_t;
class Weblink_t;
}  // namespace wlx1

namespace wlx {

// Web-link files are small; a larger file is not one.
constexpr std::size_t kMaxWebLinkBytes = std::size_t(1) << 20;

// The web-link namespace, checked against schema 10800, its root "weblink".
xml::SchemaMap_t GetWebLinkSchemaMap();

// The bytes of a file that may be a web link: a regular file of 1 to
// kMaxWebLinkBytes bytes (never a FIFO or a device). Anything else raises
// xml::ParseException_t naming the path.
std::string ReadWebLinkBytes(const std::wstring& path);

// Parses and checks a web-link document (no DOCTYPE, the XML layer's
// bounds, the schema); systemId names it in failures. The result holds a
// wlx1::Weblink_t; any other document raises xml::Exception_t.
xml::WildcardPtr_t ReadWebLink(const std::string& bytes, const std::wstring& systemId);

class WebLinkFile_t : glo::NonCopyable_t {
 public:
  // Reads the file for the user's language (GetUserLanguageCode). A file
  // that cannot be read, parsed or checked raises xml::Exception_t.
  explicit WebLinkFile_t(const std::wstring& path);
  // The same for the given language code.
  WebLinkFile_t(const std::wstring& path, const std::wstring& languageCode);
  // A document already read from the path: these bytes are the link.
  WebLinkFile_t(const std::wstring& path, const std::string& bytes, const std::wstring& languageCode);

  const std::wstring& GetPath() const { return m_path; }
  const std::wstring& GetLanguage() const { return m_language; }
  const wlx1::Weblink_t& GetWeblink() const;

  // True when a supported language equals the user's code ignoring case.
  bool IsLanguageSupported() const;
  // The entry of the user's code (exactly equal), else the first, else "".
  std::wstring SelectLocalizedString(const wlx1::LocalizedLiteral_t& token) const;
  // The format of the entry chosen by the same rule; absent without entries.
  glo::Optional_t<std::wstring> SelectLocalizedFormat(const wlx1::LocalizedValue_t& token) const;

  // The display name with "?" for each value token.
  std::wstring GetDisplayName() const;
  // The names of the supported languages in document order, joined by ", ".
  std::wstring GetLanguageNames() const;
  std::wstring GetNamespace() const;
  // The version in decimal digits.
  std::wstring GetVersionText() const;

  // The menu text for the selection; absent when a value it needs is missing.
  glo::Optional_t<std::wstring> BuildName(const map::NrstFeature_t& selection) const;
  // The address for the selection, its values percent-encoded; absent when a
  // value it needs is missing or the result is no http or https address.
  glo::Optional_t<std::wstring> BuildUrl(const map::NrstFeature_t& selection) const;
  glo::Optional_t<std::wstring> ExpandTokens(const wlx1::TokenCollection_t& tokens,
                                             const map::NrstFeature_t& selection, bool urlMode) const;
  // The text of one value format for the selection (names compared ignoring
  // case); absent when the selection lacks it, empty for an unknown name.
  static glo::Optional_t<std::wstring> GetFormatValue(const std::wstring& format,
                                                      const map::NrstFeature_t& selection);

 private:
  xml::WildcardPtr_t m_document;
  std::wstring m_path;
  std::wstring m_language;
};

}  // namespace wlx
