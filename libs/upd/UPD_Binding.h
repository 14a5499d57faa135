/*
 * Each class can be made in two ways: from program values, to be written, or from a DOM element
 * and its stream, to be read. Reading runs down the tree, as each constructor finds its children
 * by name and hands them to the constructors of its members, from Responses_t to Version_t.
 * Writing takes the same path through WriteContent in the roots and WriteMembers below them. An
 * element name therefore stands in both the reading and the writing code, and the two must be
 * changed together.
 */
#pragma once
// The classes of the software-update exchange (namespace updpc2, XSD resource
// 9801), bound through the in-house XML framework: one class per schema
// type, members in element order. The program writes Requests and reads
// Responses.

#include <cstdint>
#include <string>
#include <vector>

#include "xml/XML_Element.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_Wildcard.h"

namespace updpc2 {

// Used for new roots and for the schema map alike, so what is written and what is parsed share one
// namespace.
extern const wchar_t* const kNamespace;
// The resource must be registered before a map naming it is built; GetSchemaMap sees to that
// order.
constexpr std::int32_t kSchemaResource = 9801;

using String_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
using UnsignedShort_t = xml::SchemaBuiltIn_t<xml::unsignedShortConverter_t>;
using KiloBytes_t = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t>;

// "XXX-XXXXX-XX" of upper-case letters and digits. Built from a program
// value it is checked; read from a validated reply it is not.
class PartNumber_t : public String_t {
 public:
  // Explicit, so that a plain string can't become a part number unnoticed.
  explicit PartNumber_t(const std::wstring& value);
  PartNumber_t(const xml::DomNode_t& node, xml::IStream_t& stream) : String_t(node, stream) {}
};

// "Internal", "Alpha", "Beta" or "Release", compared exactly.
class BuildType_t : public String_t {
 public:
  explicit BuildType_t(const std::wstring& value);
  // Takes the text as it was read, without the check against the four names.
  BuildType_t(const xml::DomNode_t& node, xml::IStream_t& stream) : String_t(node, stream) {}
};

// Four 16-bit numbers, each 0 to 65535, and the build type, kept as separate elements rather than
// one dotted string.
class Version_t : public xml::Element_t {
 public:
  // The parameters build and revision go to buildMajor and buildMinor: (2, 5, 130, 7, type) is
  // written as VersionMajor 2, VersionMinor 5, BuildMajor 130, BuildMinor 7.
  Version_t(std::uint16_t major, std::uint16_t minor, std::uint16_t build, std::uint16_t revision,
            const BuildType_t& type)
      : versionMajor(major), versionMinor(minor), buildMajor(build), buildMinor(revision), buildType(type) {}
  // Turns the node into an element and delegates, so the child names are listed in one reading
  // constructor only. The other element classes below do the same.
  Version_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Version_t(xml::DomElement_t(node), stream) {}
  // Members are initialised in the order they are declared, whatever the order of this list; keep
  // the two alike when adding one.
  Version_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : versionMajor(xml::GetChildElement(e, L"VersionMajor"), s),
        versionMinor(xml::GetChildElement(e, L"VersionMinor"), s),
        buildMajor(xml::GetChildElement(e, L"BuildMajor"), s),
        buildMinor(xml::GetChildElement(e, L"BuildMinor"), s),
        buildType(xml::GetChildElement(e, L"BuildType"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  UnsignedShort_t versionMajor;
  UnsignedShort_t versionMinor;
  UnsignedShort_t buildMajor;
  UnsignedShort_t buildMinor;
  BuildType_t buildType;
};

// One question to the server: which part number, in which version and language, is to be looked
// up.
class Request_t : public xml::Element_t {
 public:
  Request_t(const PartNumber_t& number, const Version_t& programVersion, std::uint16_t languageId)
      : partNumber(number), version(programVersion), languageID(languageId) {}
  Request_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Request_t(xml::DomElement_t(node), stream) {}
  Request_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : partNumber(xml::GetChildElement(e, L"PartNumber"), s),
        version(xml::GetChildElement(e, L"Version"), s),
        languageID(xml::GetChildElement(e, L"LanguageID"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  PartNumber_t partNumber;
  Version_t version;
  UnsignedShort_t languageID;
};

// Where a file can be fetched and what it should look like on arrival, so that the download can be
// compared with the offer.
class DownloadFile_t : public xml::Element_t {
 public:
  // Leaving out md5 leaves the sum unset, which differs from a sum that is an empty string.
  DownloadFile_t(const std::wstring& url, std::uint32_t kilobytes, const xml::Optional_t<String_t>& md5 = {})
      : location(url), size(kilobytes), md5Sum(md5) {}
  DownloadFile_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : DownloadFile_t(xml::DomElement_t(node), stream) {}
  DownloadFile_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : location(xml::GetChildElement(e, L"Location"), s),
        size(xml::GetChildElement(e, L"Size"), s),
        md5Sum(xml::GetChildElement(e, L"MD5Sum"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  // Kept as the text the server gave; IsSecureLocation is the function that tests such an address
  // for HTTPS.
  String_t location;
  // Counts kilobytes in 32 bits. Convert to bytes in 64 bits: from 4194304 KB on, the product with
  // 1024 no longer fits in 32.
  KiloBytes_t size;
  // The installer's MD5 sum, when the server gives one.
  xml::Optional_t<String_t> md5Sum;
};

// One offered update. The change description is held as a bare string, while the update file comes
// with its size and perhaps a sum.
class Update_t : public xml::Element_t {
 public:
  Update_t(const xml::Optional_t<String_t>& info, const Version_t& updateVersion, const std::wstring& changes,
           const DownloadFile_t& file)
      : additionalInfo(info), version(updateVersion), changeDescriptionFile(changes), updateFile(file) {}
  Update_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Update_t(xml::DomElement_t(node), stream) {}
  // Of these four members only additionalInfo can be unset; the others are plain values and need
  // their element to be there.
  Update_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : additionalInfo(xml::GetChildElement(e, L"AdditionalInfo"), s),
        version(xml::GetChildElement(e, L"Version"), s),
        changeDescriptionFile(xml::GetChildElement(e, L"ChangeDescriptionFile"), s),
        updateFile(xml::GetChildElement(e, L"UpdateFile"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  xml::Optional_t<String_t> additionalInfo;
  Version_t version;
  String_t changeDescriptionFile;
  DownloadFile_t updateFile;
};

// The answer for one part number, which it repeats so that the reply can be matched to its
// request.
class Response_t : public xml::Element_t {
 public:
  // The vector is taken by value and moved on, so a caller that passes a temporary or uses
  // std::move avoids copying the updates.
  Response_t(const PartNumber_t& number, const xml::Optional_t<String_t>& info, std::vector<Update_t> updates)
      : requestedPartNumber(number), additionalInfo(info), update(std::move(updates)) {}
  Response_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Response_t(xml::DomElement_t(node), stream) {}
  // GetChildElements, in the plural, collects the Update children, where GetChildElement fetches a
  // single one.
  Response_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : requestedPartNumber(xml::GetChildElement(e, L"RequestedPartNumber"), s),
        additionalInfo(xml::GetChildElement(e, L"AdditionalInfo"), s),
        update(xml::GetChildElements(e, L"Update"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  PartNumber_t requestedPartNumber;
  xml::Optional_t<String_t> additionalInfo;
  xml::Vector_t<Update_t> update;
};

// A document root. Unlike the element classes it derives from Wildcard_t, supplies its own element
// name and writes its children in WriteContent instead of WriteMembers.
class Requests_t : public xml::Wildcard_t {
 public:
  // Static, so the name can be had from the type alone; GetElementName returns the same constant
  // for an object.
  static constexpr const wchar_t* kElementName = L"Requests";
  // A new root in this schema's namespace; the prefix is empty unless given.
  explicit Requests_t(std::vector<Request_t> requests, const xml::OptXercesString_t& prefix = {});
  // Passes the parsed element to the base, whereas the constructor above gives the base this
  // schema's namespace and a prefix.
  Requests_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e), request(xml::GetChildElements(e, L"Request"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override { request.Write(e, L"Request"); }

  xml::Vector_t<Request_t> request;
};

// The root of a reply, built like Requests_t with Response children in place of Request.
class Responses_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"Responses";
  // Builds a reply from values, which makes it possible to write one as well as read it.
  explicit Responses_t(std::vector<Response_t> responses, const xml::OptXercesString_t& prefix = {});
  Responses_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e), response(xml::GetChildElements(e, L"Response"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override { response.Write(e, L"Response"); }

  xml::Vector_t<Response_t> response;
};

}  // namespace updpc2

namespace upd {

// The map a reply is parsed with: this schema's namespace, resource 9801 and
// the two roots. Built afresh for every exchange.
xml::SchemaMap_t GetSchemaMap();

}  // namespace upd
