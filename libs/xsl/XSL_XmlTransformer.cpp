#include "xsl/XSL_XmlTransformer.h"

#include <cstdlib>
#include <istream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string_view>

#include <xalanc/Include/PlatformDefinitions.hpp>
#include <xalanc/PlatformSupport/XSLException.hpp>
#include <xalanc/XSLT/XSLTInputSource.hpp>
#include <xalanc/XSLT/XSLTResultTarget.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xalanc/XalanTransformer/XercesDOMWrapperParsedSource.hpp>
#include <xalanc/XercesParserLiaison/XercesDOMSupport.hpp>
#include <xalanc/XercesParserLiaison/XercesParserLiaison.hpp>
#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_CustomResource.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_PlatformGuard.h"
#include "xml/XML_Streams.h"
#include "xml/impl/XML_LSResourceResolver.h"
#include "xml/impl/XML_Text.h"

namespace xsl {

namespace xc = XERCES_CPP_NAMESPACE;
namespace xa = XALAN_CPP_NAMESPACE;

namespace {

// A failed transformation: the message is the input path (what callers show
// as the file that could not be imported); the library's text goes into the
// detail of the error report.
class TransformFailed_t : public glo::XsltException_t {
 public:
  TransformFailed_t(const std::wstring& inputPath, const std::string& detail)
      : glo::XsltException_t(inputPath, "XSL_XmlTransformer", 39) {
    SetDetail(detail);
  }
};

// The stylesheet's bytes, read in place.
class MemoryBuffer_t : public std::streambuf {
 public:
  explicit MemoryBuffer_t(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};

// Writes the result into the output stream of the XML layer, which keeps it in
// a temporary file until the transformation has succeeded.
class FormatTargetBuffer_t : public std::streambuf {
 public:
  explicit FormatTargetBuffer_t(xc::XMLFormatTarget* target) : m_target(target) {}

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    m_target->writeChars(reinterpret_cast<const XMLByte*>(bytes), static_cast<XMLSize_t>(count), nullptr);
    return count;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }

 private:
  xc::XMLFormatTarget* m_target;
};

// Whatever the stylesheet asks for from outside (an external entity, a DTD,
// another document) is answered with empty input.
class EmptyEntityResolver_t : public xc::XMLEntityResolver {
 public:
  xc::InputSource* resolveEntity(xc::XMLResourceIdentifier*) override {
    return new xml::EmptyInputSource_t;
  }
};

void TerminateXslt() {
  try {
    xa::XalanTransformer::terminate();
  } catch (...) {
    // The process is ending.
  }
}

void StartXslt() {
  // The parser library is started first, so that its termination, registered
  // before this one, runs after the XSLT library's.
  xml::PlatformGuard_t guard;
  static std::once_flag started;
  std::call_once(started, [] {
    xa::XalanTransformer::initialize(xa::XalanMemMgrs::getDefaultXercesMemMgr());
    std::atexit(TerminateXslt);
  });
}

}  // namespace

void TransformXml(const std::wstring& inputPath, const std::wstring& outputPath,
                  std::int32_t stylesheetId) {
  const win::CustomResource_t resource =
      win::LoadCustomResource(static_cast<std::uint16_t>(stylesheetId), L"XSL");
  const std::string_view stylesheet(reinterpret_cast<const char*>(resource.data), resource.size);
  MemoryBuffer_t stylesheetBuffer(stylesheet);
  std::istream stylesheetStream(&stylesheetBuffer);
  StartXslt();

  std::string failure;
  try {
    // The input is parsed by the hardened parser (entity expansion capped,
    // external resources answered empty) and handed over as a DOM.
    xml::IFileStream_t input(inputPath);
    xml::LSParser_t parser;
    parser.SetNamespaces(true);
    parser.SetValidation(0);
    xc::DOMDocument* document = parser.Parse(input.GetInput());

    xml::OFileStream_t output(outputPath);
    FormatTargetBuffer_t outputBuffer(output.GetFormatTarget());
    std::ostream outputStream(&outputBuffer);

    xa::XalanTransformer transformer(xa::XalanMemMgrs::getDefaultXercesMemMgr());
    EmptyEntityResolver_t resolver;
    transformer.setXMLEntityResolver(&resolver);
    std::ostringstream messages;
    transformer.setErrorStream(&messages);
    transformer.setWarningStream(&messages);

    xa::XercesParserLiaison liaison;
    xa::XercesDOMSupport domSupport(liaison);
    const xml::impl::XStr_t uri(inputPath);
    xa::XercesDOMWrapperParsedSource source(document, liaison, domSupport,
                                            xa::XalanDOMString(uri.c_str()));
    const int result = transformer.transform(source, xa::XSLTInputSource(stylesheetStream),
                                             xa::XSLTResultTarget(outputStream));
    if (result != 0) {
      failure = transformer.getLastError();
      if (failure.empty()) failure = messages.str();
    } else {
      outputStream.flush();
      output.Commit();
    }
  } catch (const glo::Exception_t& e) {
    // The input did not parse, or the output could not be written.
    failure = glo::ToUtf8(e.GetMessage());
  } catch (const xc::XMLException& e) {
    failure = glo::ToUtf8(xml::impl::FromXmlCh(e.getMessage()));
  } catch (const xa::XSLException& e) {
    failure = glo::ToUtf8(xml::impl::FromXmlCh(e.getMessage().c_str()));
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) throw TransformFailed_t(inputPath, failure);
}

}  // namespace xsl
