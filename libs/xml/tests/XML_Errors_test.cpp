// The error handler's texts and the messages of the parser library's
// exceptions as the XML layer raises them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMLocator.hpp>

#include "xml/XML_Dom.h"
#include "xml/XML_Element.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"
#include "xml/XML_Wildcard.h"
#include "xml/XML_Writer.h"
#include "xml/impl/XML_DomErrorHandler.h"
#include "xml/impl/XML_Text.h"

namespace {

namespace xc = XERCES_CPP_NAMESPACE;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Checks the texts the XML layer produces when something goes wrong, and two DOM helpers along the
// way. Locator_t and Error_t are small implementations of the Xerces interfaces that let a test
// hand DomErrorHandler_t an error with a chosen severity, message and place, without parsing
// anything. The other tests provoke real failures in the library and look at the exception that
// arrives, or write a document and inspect the result.
class Locator_t : public xc::DOMLocator {
 public:
  Locator_t(const std::wstring& uri, XMLFileLoc line, XMLFileLoc column)
      : m_uri(xml::impl::ToXmlCh(uri)), m_line(line), m_column(column) {}
  XMLFileLoc getLineNumber() const override { return m_line; }
  XMLFileLoc getColumnNumber() const override { return m_column; }
  XMLFilePos getByteOffset() const override { return 0; }
  XMLFilePos getUtf16Offset() const override { return 0; }
  xc::DOMNode* getRelatedNode() const override { return nullptr; }
  // Points into m_uri, so the result is valid only while the locator lives.
  const XMLCh* getURI() const override { return reinterpret_cast<const XMLCh*>(m_uri.c_str()); }

 private:
  std::u16string m_uri;
  XMLFileLoc m_line, m_column;
};

class Error_t : public xc::DOMError {
 public:
  // The locator may be null, which stands for an error without any location.
  Error_t(ErrorSeverity severity, const std::wstring& message, const Locator_t* locator)
      : m_severity(severity), m_message(xml::impl::ToXmlCh(message)), m_locator(locator) {}
  ErrorSeverity getSeverity() const override { return m_severity; }
  const XMLCh* getMessage() const override { return reinterpret_cast<const XMLCh*>(m_message.c_str()); }
  // The interface returns a non-const pointer from a const method, hence the cast; the tests pass
  // const locators.
  xc::DOMLocator* getLocation() const override { return const_cast<Locator_t*>(m_locator); }
  void* getRelatedException() const override { return nullptr; }
  const XMLCh* getType() const override { return nullptr; }
  void* getRelatedData() const override { return nullptr; }

 private:
  ErrorSeverity m_severity;
  std::u16string m_message;
  // Borrowed, not owned: the locator must outlive the error.
  const Locator_t* m_locator;
};

TEST(ErrorHandler, TextsOfErrorsAndFatalErrors) {
  const Locator_t located(L"/data/in.gpx", 12, 34);
  // With an empty URI the whole location line is dropped, although a line and a column are given.
  const Locator_t nowhere(L"", 1, 1);
  const struct {
    Error_t error;
    const wchar_t* text;
  } cases[] = {
      {Error_t(xc::DOMError::DOM_SEVERITY_ERROR, L"bad", &located),
       L"Error: \nFile Path: /data/in.gpx, line: 12, char: 34\nMessage: bad"},
      {Error_t(xc::DOMError::DOM_SEVERITY_FATAL_ERROR, L"worse", &located),
       L"Fatal Error: \nFile Path: /data/in.gpx, line: 12, char: 34\nMessage: worse"},
      {Error_t(xc::DOMError::DOM_SEVERITY_ERROR, L"bad", &nowhere), L"Error: \nMessage: bad"},
      {Error_t(xc::DOMError::DOM_SEVERITY_FATAL_ERROR, L"", nullptr), L"Fatal Error: "},
  };
  for (const auto& c : cases) {
    // A new handler for each case, so that an error recorded by one case cannot satisfy the checks
    // of the next.
    xml::DomErrorHandler_t handler;
    EXPECT_FALSE(handler.handleError(c.error));  // stops at the first error
    EXPECT_TRUE(handler.HadError());
    // Parts without content are left out: an empty message without a location leaves just "Fatal
    // Error: ", with no "Message:" line.
    EXPECT_EQ(handler.GetErrorText(), c.text);
  }
}

TEST(ErrorHandler, WarningGoesOnAndLeavesNoText) {
  xml::DomErrorHandler_t handler;
  const Locator_t located(L"a.xml", 1, 2);
  // The return value tells the parser whether to continue: true for a warning, false for errors.
  EXPECT_TRUE(handler.handleError(Error_t(xc::DOMError::DOM_SEVERITY_WARNING, L"w", &located)));
  EXPECT_FALSE(handler.HadError());
  EXPECT_EQ(handler.GetErrorText(), L"");
  // A later error's text replaces the earlier one.
  handler.handleError(Error_t(xc::DOMError::DOM_SEVERITY_ERROR, L"first", &located));
  handler.handleError(Error_t(xc::DOMError::DOM_SEVERITY_ERROR, L"second", &located));
  EXPECT_THAT(handler.GetErrorText(), HasSubstr(L"second"));
}

TEST(ParserExceptions, DomFailureCarriesCodeAndLibraryText) {
  xml::DomDocument_t document({}, {}, L"Root");
  try {
    // An XML name may not begin with a digit, so the library refuses it.
    document.CreateElement({}, {}, L"1bad");
    FAIL();
  } catch (const xml::DomException_t& e) {
    EXPECT_EQ(e.GetCode(), 5);  // invalid character
    // Only the prefix is compared, because the rest is the library's own wording.
    EXPECT_THAT(e.GetMessage(), StartsWith(L"Dom Exception code is: 5\nDom Exception Message is: "));
  }
}

TEST(ParserExceptions, LibraryFailureCarriesItsMessage) {
  try {
    // The character class is not closed, so the pattern already fails to compile and the text x
    // plays no part.
    xml::MatchesPattern(L"x", L"[a-");
    FAIL();
  } catch (const xml::Exception_t& e) {
    EXPECT_THAT(e.GetMessage(), StartsWith(L"Exception message is: "));
  }
}

TEST(Dom, SetDocumentElementCopiesTheElement) {
  xml::DomDocument_t source(L"urn:s", L"s", L"Top");
  // A DOM node belongs to the document that created it, so Inner cannot simply be hung into
  // another document; that is why the target needs a copy.
  const auto child = source.CreateElement(L"urn:s", L"s", L"Inner");
  child.AppendChild(source.CreateTextNode(L"t"));
  source.GetDocumentElement().AppendChild(child);

  xml::DomDocument_t target;
  // The target starts without a root element and gets the whole subtree, text included.
  target.SetDocumentElement(source.GetDocumentElement());
  xml::OStringStream_t out;
  xml::Writer_t().Write(out, target);
  // The namespace declaration must be in the output as well, or the prefix s would be unbound in
  // the new document.
  EXPECT_THAT(out.GetString(), HasSubstr("<s:Top xmlns:s=\"urn:s\">"));
  EXPECT_THAT(out.GetString(), HasSubstr("<s:Inner>t</s:Inner>"));
}

TEST(Dom, SchemaLocationsKeepTheLastLocationOfANamespace) {
  xml::SchemaLocations_t locations;
  locations.Add(L"urn:b", L"b1.xsd");
  locations.Add(L"urn:a", L"a.xsd");
  // Replaces b1.xsd, so urn:b appears once, with b2.xsd.
  locations.Add(L"urn:b", L"b2.xsd");
  // A namespace with an empty location is left out of the attribute.
  locations.Add(L"urn:c", L"");
  locations.Add({}, L"plain.xsd");
  xml::DomDocument_t document({}, {}, L"Root");
  const auto root = document.GetDocumentElement();
  xml::WriteSchemaLocations(locations, root);
  // The pairs come out ordered by namespace, urn:a first, although urn:b was added before it.
  EXPECT_EQ(root.GetAttribute(L"xsi:schemaLocation"), L"urn:a a.xsd urn:b b2.xsd");
  // A location without a namespace has no pair to form, so it goes into an attribute of its own.
  EXPECT_EQ(root.GetAttribute(L"xsi:noNamespaceSchemaLocation"), L"plain.xsd");
  EXPECT_EQ(root.GetAttribute(L"xmlns:xsi"), xml::kSchemaInstanceNamespace);
  // Written a second time, the location is there already: an internal check.
  EXPECT_THROW(xml::WriteSchemaLocations(locations, root), glo::Assert_t);
}

}  // namespace
