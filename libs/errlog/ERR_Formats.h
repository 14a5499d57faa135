#pragma once
// The classes of the application-errors format (namespace ae1, XSD resource
// 5603) and of the binary-file format embedded in it (namespace bf1, XSD
// resource 5616), bound through the in-house XML framework.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_Optional.h"
#include "xml/XML_Element.h"
#include "xml/XML_ElementStream.h"
#include "xml/XML_Streams.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_TimeConverters.h"
#include "xml/XML_Wildcard.h"

namespace xml {
class DomDocument_t;
}

namespace bf1 {

extern const wchar_t* const kNamespace;
constexpr std::int32_t kSchemaResource = 5616;

using String_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
using Base64_t = xml::SchemaBuiltIn_t<xml::base64BinaryConverter_t>;

// Elements of other namespaces; the program adds none but keeps what it reads.
class Extensions_t : public xml::Element_t {
 public:
  Extensions_t() = default;
  Extensions_t(const xml::DomNode_t& node, xml::IStream_t& stream);
  void WriteMembers(const xml::DomElement_t& e) const override;
  xml::WildcardVector_t elements;
};

class File_t : public xml::Element_t {
 public:
  File_t(std::vector<std::uint8_t> bytes, const std::wstring& fileName, const std::wstring& description)
      : binary(std::move(bytes)), fileName(String_t(fileName)), description(String_t(description)) {}
  File_t(const xml::DomNode_t& node, xml::IStream_t& stream) : File_t(xml::DomElement_t(node), stream) {}
  // The members a LogStream_t took out of the tree come from it, the rest
  // from the tree.
  File_t(const xml::DomElement_t& e, xml::IStream_t& s);
  void WriteMembers(const xml::DomElement_t& e) const override {
    binary.WriteAsChild(e, L"Binary");
    fileName.WriteAsChild(e, L"FileName");
    description.WriteAsChild(e, L"Description");
    extensions.WriteAsChild(e, L"Extensions");
  }
  Base64_t binary;
  xml::Optional_t<String_t> fileName;
  xml::Optional_t<String_t> description;
  xml::Optional_t<Extensions_t> extensions;
};

class BinaryFile_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"BinaryFile";
  // A new root: this format's namespace, no prefix, no schema location.
  explicit BinaryFile_t(std::vector<File_t> files = {});
  BinaryFile_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e),
        files(xml::GetChildElements(e, L"File"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override {
    files.Write(e, L"File");
    extensions.WriteAsChild(e, L"Extensions");
  }
  xml::Vector_t<File_t> files;
  xml::Optional_t<Extensions_t> extensions;
};

// A log's text as its parse reads it, taking each attached file's Binary,
// FileName and Description out of the tree as they are parsed: the tree
// would hold each text twice over (gathered, then as a node) before the
// binding copies it once more, and most of a log is those texts. A Binary
// is decoded piece by piece while it is read, so no copy of its text is
// made at all. Taken are only the members of files of a report's Extra
// (ErrorReport/Error/Exception/Extra/BinaryFile/File), each File's in a
// record of its own, handed to the File_t bindings in document order; the
// bindings read them as they would read the tree, with the same values and
// failures. Only for a text whose texts the tree would hold as one node
// each: without comments, CDATA sections, processing instructions or a
// document type (see CanTakeFiles).
class LogStream_t : public xml::IStringStream_t, public xml::ElementStreamIntf_t {
 public:
  LogStream_t(std::string bytes, const std::wstring& systemId, const xml::SchemaMap_t& registry);
  ~LogStream_t() override;

  // Whether the text, in an encoding that spells markup in ASCII, holds
  // none of the markup that would split a taken member's text into nodes
  // of the tree: one of "<!--", "<![CDATA[", "<!DOCTYPE" or a processing
  // instruction after the declaration.
  static bool CanTakeFiles(const std::string& text);
  // The document of a text CanTakeFiles holds to, read so.
  static xml::WildcardPtr_t Read(std::string bytes, const std::wstring& systemId, const xml::SchemaMap_t& registry);

  struct Taken_t {
    std::vector<std::uint8_t> bytes;
    // What the binding's decoding raised, raised again by the binding.
    std::exception_ptr failure;
    glo::Optional_t<std::wstring> fileName, description;
  };
  // The members taken of the next file in document order; raises
  // glo::Assert_t when there is none left.
  Taken_t TakeNext();
  // The texts of the next report's Extra in document order, taken from
  // the parse; raises glo::Assert_t when there are none left.
  std::vector<std::wstring> TakeNextTexts();
  // Whether the parse gave this Extra's texts to the stream (TakeNextTexts)
  // rather than to the tree.
  static bool TakesTextsOf(const xml::DomElement_t& extra);
  // Every file and every Extra's texts taken were bound.
  bool AllBound() const { return m_next == m_files.size() && m_nextTexts == m_texts.size(); }

  bool TakesElement(const XMLCh* namespaceUri, const XMLCh* localName, std::size_t depth) override;
  void StartElement(const XMLCh* namespaceUri, const XMLCh* localName, const XMLCh* qualifiedName,
                    const xml::StreamedAttribute_t* attributes, std::size_t attributeCount) override;
  void EndElement() override;
  void Characters(const XMLCh* text, std::size_t length) override;
  void EntityReference() override {}
  bool TakesTexts(std::size_t depth) override;
  void ElementText(const XMLCh* text, std::size_t length) override;

 private:
  enum class Member_t { kNone, kBinary, kFileName, kDescription };
  // Whether the elements last started at depths 0 to count - 1 are those
  // above an attached file's members, in their formats.
  bool PathIsFiles(std::size_t count) const;
  // Decodes the pending text up to its last whole group of four.
  void DecodePending(bool all);
  // What the bytes of the Binary started as the `index`th in the document
  // are given room for when its text turns out long.
  std::size_t RoomForBinary(std::size_t index);

  // Whether the element of each depth last started (an ancestor of the
  // next one) is the one above a file's members there.
  std::vector<bool> m_path;
  // The parser's texts of the two formats' namespaces, once met.
  const XMLCh* m_reportsUri = nullptr;
  const XMLCh* m_filesUri = nullptr;
  // Tens of thousands of files: a deque's grow moves none of them.
  std::deque<Taken_t> m_files;
  std::size_t m_next = 0;
  std::vector<std::vector<std::wstring>> m_texts;
  std::size_t m_nextTexts = 0;
  Member_t m_member = Member_t::kNone;
  // Elements open inside the taken one (none in a valid log).
  std::size_t m_inner = 0;
  std::u16string m_text;
  // Binary elements started so far, and the length in the document of the
  // text after each Binary start tag (looked for once a long one is met).
  std::size_t m_binaries = 0;
  bool m_binaryRunsFound = false;
  std::vector<std::size_t> m_binaryRuns;
};

}  // namespace bf1

namespace ae1 {

extern const wchar_t* const kNamespace;
constexpr std::int32_t kSchemaResource = 5603;

using Token_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
using String_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
using UnsignedShort_t = xml::SchemaBuiltIn_t<xml::unsignedShortConverter_t>;
using UnsignedInt_t = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t>;
using ProgramAddress_t = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t>;
using KiloBytes_t = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t>;
using DateTime_t = xml::SchemaBuiltIn_t<xml::dateTimeConverter_t>;

// One of "Internal", "Alpha", "Beta", "Release"; a program value is checked
// (glo::OutOfRange_t), a read one is left to the schema validation.
class BuildType_t : public Token_t {
 public:
  explicit BuildType_t(const std::wstring& text);
  BuildType_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Token_t(node, stream) {}
};

// Three, five and two upper-case letters or digits joined by hyphens; checked
// like the build type.
class PartNumber_t : public Token_t {
 public:
  explicit PartNumber_t(const std::wstring& text);
  PartNumber_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Token_t(node, stream) {}
};

class Version_t : public xml::Element_t {
 public:
  Version_t(std::uint16_t vMajor, std::uint16_t vMinor, std::uint16_t bMajor, std::uint16_t bMinor)
      : versionMajor(vMajor), versionMinor(vMinor), buildMajor(bMajor), buildMinor(bMinor) {}
  Version_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Version_t(xml::DomElement_t(node), stream) {}
  Version_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : versionMajor(xml::GetChildElement(e, L"VersionMajor"), s),
        versionMinor(xml::GetChildElement(e, L"VersionMinor"), s),
        buildMajor(xml::GetChildElement(e, L"BuildMajor"), s),
        buildMinor(xml::GetChildElement(e, L"BuildMinor"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    versionMajor.WriteAsChild(e, L"VersionMajor");
    versionMinor.WriteAsChild(e, L"VersionMinor");
    buildMajor.WriteAsChild(e, L"BuildMajor");
    buildMinor.WriteAsChild(e, L"BuildMinor");
  }
  UnsignedShort_t versionMajor, versionMinor, buildMajor, buildMinor;
};

class Build_t : public xml::Element_t {
 public:
  Build_t(const Version_t& v, const BuildType_t& t, const std::wstring& buildTime, const std::wstring& buildBy)
      : version(v), type(t), time(buildTime), builder(buildBy) {}
  Build_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Build_t(xml::DomElement_t(node), stream) {}
  Build_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : version(xml::GetChildElement(e, L"Version"), s),
        type(xml::GetChildElement(e, L"Type"), s),
        time(xml::GetChildElement(e, L"Time"), s),
        builder(xml::GetChildElement(e, L"Builder"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    version.WriteAsChild(e, L"Version");
    type.WriteAsChild(e, L"Type");
    time.WriteAsChild(e, L"Time");
    builder.WriteAsChild(e, L"Builder");
  }
  Version_t version;
  BuildType_t type;
  Token_t time;
  Token_t builder;
};

class Application_t : public xml::Element_t {
 public:
  Application_t(const std::wstring& appName, const Build_t& b, std::uint16_t language, const PartNumber_t& part)
      : name(appName), build(b), languageId(language), partNumber(part) {}
  Application_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : Application_t(xml::DomElement_t(node), stream) {}
  Application_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : name(xml::GetChildElement(e, L"Name"), s),
        build(xml::GetChildElement(e, L"Build"), s),
        languageId(xml::GetChildElement(e, L"LanguageID"), s),
        partNumber(xml::GetChildElement(e, L"PartNumber"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    name.WriteAsChild(e, L"Name");
    build.WriteAsChild(e, L"Build");
    languageId.WriteAsChild(e, L"LanguageID");
    partNumber.WriteAsChild(e, L"PartNumber");
  }
  Token_t name;
  Build_t build;
  UnsignedShort_t languageId;
  PartNumber_t partNumber;
};

class Computer_t : public xml::Element_t {
 public:
  Computer_t(const std::wstring& os, const std::wstring& cpu, std::uint32_t ramKb)
      : operatingSystem(os), processor(cpu), ramSize(ramKb) {}
  Computer_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Computer_t(xml::DomElement_t(node), stream) {}
  Computer_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : operatingSystem(xml::GetChildElement(e, L"OperatingSystem"), s),
        processor(xml::GetChildElement(e, L"Processor"), s),
        ramSize(xml::GetChildElement(e, L"RamSize"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    operatingSystem.WriteAsChild(e, L"OperatingSystem");
    processor.WriteAsChild(e, L"Processor");
    ramSize.WriteAsChild(e, L"RamSize");
  }
  Token_t operatingSystem;
  Token_t processor;
  KiloBytes_t ramSize;
};

class SourceCodeLocation_t : public xml::Element_t {
 public:
  SourceCodeLocation_t(const std::wstring& file, std::uint16_t line) : sourceFileName(file), sourceFileLine(line) {}
  SourceCodeLocation_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : SourceCodeLocation_t(xml::DomElement_t(node), stream) {}
  SourceCodeLocation_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : sourceFileName(xml::GetChildElement(e, L"SourceFileName"), s),
        sourceFileLine(xml::GetChildElement(e, L"SourceFileLine"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    sourceFileName.WriteAsChild(e, L"SourceFileName");
    sourceFileLine.WriteAsChild(e, L"SourceFileLine");
  }
  Token_t sourceFileName;
  UnsignedShort_t sourceFileLine;
};

class StackTrace_t : public xml::Element_t {
 public:
  explicit StackTrace_t(std::vector<ProgramAddress_t> addresses) : returnAddresses(std::move(addresses)) {}
  StackTrace_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : StackTrace_t(xml::DomElement_t(node), stream) {}
  StackTrace_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : returnAddresses(xml::GetChildElements(e, L"ReturnAddress"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override { returnAddresses.Write(e, L"ReturnAddress"); }
  xml::Vector_t<ProgramAddress_t> returnAddresses;
};

// Mixed content: the text pieces, then the embedded elements (a BinaryFile,
// or anything else read from a log, kept as it was).
class Extra_t : public xml::Element_t {
 public:
  Extra_t() = default;
  Extra_t(const xml::DomNode_t& node, xml::IStream_t& stream);
  void WriteMembers(const xml::DomElement_t& e) const override;
  std::vector<std::wstring> texts;
  xml::WildcardVector_t elements;
};

class Exception_t : public xml::Element_t {
 public:
  explicit Exception_t(const SourceCodeLocation_t& location) : sourceCodeLocation(location) {}
  Exception_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Exception_t(xml::DomElement_t(node), stream) {}
  Exception_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : subId(xml::GetChildElement(e, L"SubId"), s),
        sourceCodeLocation(xml::GetChildElement(e, L"SourceCodeLocation"), s),
        programAddress(xml::GetChildElement(e, L"ProgramAddress"), s),
        stackTrace(xml::GetChildElement(e, L"StackTrace"), s),
        extra(xml::GetChildElement(e, L"Extra"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    subId.WriteAsChild(e, L"SubId");
    sourceCodeLocation.WriteAsChild(e, L"SourceCodeLocation");
    programAddress.WriteAsChild(e, L"ProgramAddress");
    stackTrace.WriteAsChild(e, L"StackTrace");
    extra.WriteAsChild(e, L"Extra");
  }
  xml::Optional_t<Token_t> subId;
  SourceCodeLocation_t sourceCodeLocation;
  xml::Optional_t<ProgramAddress_t> programAddress;
  xml::Optional_t<StackTrace_t> stackTrace;
  xml::Optional_t<Extra_t> extra;
};

class Error_t : public xml::Element_t {
 public:
  Error_t(const Exception_t& ex, const Application_t& app, const Computer_t& comp, const glo::Time_t& when)
      : exception(ex), application(app), computer(comp), time(when) {}
  Error_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Error_t(xml::DomElement_t(node), stream) {}
  Error_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : exception(xml::GetChildElement(e, L"Exception"), s),
        application(xml::GetChildElement(e, L"Application"), s),
        computer(xml::GetChildElement(e, L"Computer"), s),
        time(xml::GetChildElement(e, L"Time"), s),
        userEmail(xml::GetChildElement(e, L"UserEmail"), s),
        userDescription(xml::GetChildElement(e, L"UserDescription"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    exception.WriteAsChild(e, L"Exception");
    application.WriteAsChild(e, L"Application");
    computer.WriteAsChild(e, L"Computer");
    time.WriteAsChild(e, L"Time");
    userEmail.WriteAsChild(e, L"UserEmail");
    userDescription.WriteAsChild(e, L"UserDescription");
  }
  Exception_t exception;
  Application_t application;
  Computer_t computer;
  DateTime_t time;
  xml::Optional_t<Token_t> userEmail;
  xml::Optional_t<String_t> userDescription;
};

class ErrorReport_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"ErrorReport";
  // A new root: this format's namespace, no prefix, no schema location.
  explicit ErrorReport_t(std::vector<Error_t> errors);
  ErrorReport_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e), errors(xml::GetChildElements(e, L"Error"), s) {}
  ErrorReport_t(const ErrorReport_t&) = default;
  // The reports are taken, not copied: a log's attachments are most of it.
  ErrorReport_t(ErrorReport_t&& other) noexcept : xml::Wildcard_t(other), errors(std::move(other.errors.Get())) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override { errors.Write(e, L"Error"); }
  xml::Vector_t<Error_t> errors;
};

class Response_t : public xml::Element_t {
 public:
  Response_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Response_t(xml::DomElement_t(node), stream) {}
  Response_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : caseNumber(xml::GetChildElement(e, L"Case"), s), displayMessage(xml::GetChildElement(e, L"DisplayMessage"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    caseNumber.WriteAsChild(e, L"Case");
    displayMessage.WriteAsChild(e, L"DisplayMessage");
  }
  xml::Optional_t<UnsignedInt_t> caseNumber;
  String_t displayMessage;
};

// The reply element the schema also declares; the log only recognises it.
class ErrorResponse_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"ErrorResponse";
  ErrorResponse_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e),
        responseCode(xml::GetChildElement(e, L"ResponseCode"), s),
        responseMessage(xml::GetChildElement(e, L"ResponseMessage"), s),
        responses(xml::GetChildElements(e, L"Response"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override {
    responseCode.WriteAsChild(e, L"ResponseCode");
    responseMessage.WriteAsChild(e, L"ResponseMessage");
    responses.Write(e, L"Response");
  }
  xml::Optional_t<UnsignedInt_t> responseCode;
  xml::Optional_t<String_t> responseMessage;
  xml::Vector_t<Response_t> responses;
};

// The schema map the log is read with: both formats, their roots bound.
xml::SchemaMap_t GetLogSchemas();

}  // namespace ae1
