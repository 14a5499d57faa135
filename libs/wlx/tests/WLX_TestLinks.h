#pragma once
// Web-link documents for tests, written out from a few parts: the token
// elements of the name and the address, the version, the languages.

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace wlxtest {

inline const char* const kNamespace = "http://www.korvex.com/xmlschemas/WebLinkExtensions/v1";

struct Link_t {
  std::string displayName = R"(<token xsi:type="Literal_t" content="Test link"/>)";
  std::string wlxNamespace = "http://www.korvex.com/xmlschemas/WebLinkExtensions/test.example";
  std::string version = "1";
  // Any of creator, creatorUrl, creationDate, updateLocation, as elements.
  std::string optional;
  // Codes separated by blanks.
  std::string languages = "ENU";
  std::string url = R"(<token xsi:type="Literal_t" content="https://test.example/"/>)";

  std::string Text() const {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<weblink xmlns=\"" << kNamespace << "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        << "  <displayName>" << displayName << "</displayName>\n"
        << "  <wlxNamespace>" << wlxNamespace << "</wlxNamespace>\n"
        << "  <version>" << version << "</version>\n"
        << optional << "  <supportedLanguages>";
    std::istringstream codes(languages);
    for (std::string code; codes >> code;) out << "<supportedLanguage>" << code << "</supportedLanguage>";
    out << "</supportedLanguages>\n"
        << "  <url>" << url << "</url>\n"
        << "</weblink>\n";
    return out.str();
  }
};

// A valid link of that version and namespace.
inline std::string MakeLink(const std::string& version,
                            const std::string& wlxNamespace = Link_t().wlxNamespace) {
  Link_t link;
  link.version = version;
  link.wlxNamespace = wlxNamespace;
  return link.Text();
}

// The nearest semicircles of degrees.
inline std::int32_t Semicircles(double degrees) {
  return static_cast<std::int32_t>(std::lround(degrees * (2147483648.0 / 180.0)));
}

}  // namespace wlxtest
