/*
 * Declares the two document roots and the element classes nested in them. An element class is
 * built either from program values or from a DOM node; the node constructor converts to an element
 * once and delegates to a second constructor, which fetches the children by tag name. Writing goes
 * the other way, from a root's WriteContent through its vector into the WriteMembers overrides.
 * Only strings with a fixed form have checking classes of their own, and they check program values
 * alone, so reading depends on the document having been validated first.
 */
#pragma once
// The classes of the unit software update exchange (namespace updunit3, XSD
// resource 9828), bound through the in-house XML framework: one class per
// schema type, members in element order. The updater writes Requests and
// reads Responses, from the server or from an offline package.

#include <cstdint>
#include <string>
#include <vector>

#include "xml/XML_Element.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_Wildcard.h"

namespace updunit3 {

// Declared extern because a const at namespace scope is otherwise private to its source file, and
// other users of this header could not link to the definition.
extern const wchar_t* const kNamespace;
constexpr std::int32_t kSchemaResource = 9828;

// A signed byte written as a signed decimal number; a text out of -128 to
// 127 raises xml::ParseException_t.
struct byteConverter_t {
  using Value_t = std::int8_t;
  static Value_t FromString(const std::wstring& text);
  static std::wstring ToString(Value_t value);
  static Value_t Default() { return 0; }
};

using String_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
using UnsignedShort_t = xml::SchemaBuiltIn_t<xml::unsignedShortConverter_t>;
using KiloBytes_t = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t>;
using RegionId_t = xml::SchemaBuiltIn_t<byteConverter_t>;
// Its minimum length is the schema's: a read value has passed validation.
using NonEmptyString_t = String_t;

// "XXX-XXXXX-XX" of upper-case letters and digits. Built from a program
// value it is checked; read from a validated document it is not.
class PartNumber_t : public String_t {
 public:
  // Explicit, so that a plain string is not turned into a part number by silent conversion;
  // whoever builds one from text asks for the check.
  explicit PartNumber_t(const std::wstring& value);
  PartNumber_t(const xml::DomNode_t& node, xml::IStream_t& stream) : String_t(node, stream) {}
};

// "Serial", "USB" or "Card", compared exactly.
class TransferType_t : public String_t {
 public:
  explicit TransferType_t(const std::wstring& value);
  TransferType_t(const xml::DomNode_t& node, xml::IStream_t& stream) : String_t(node, stream) {}
};

// "Internal", "Alpha", "Beta" or "Release", compared exactly.
class BuildType_t : public String_t {
 public:
  explicit BuildType_t(const std::wstring& value);
  BuildType_t(const xml::DomNode_t& node, xml::IStream_t& stream) : String_t(node, stream) {}
};

// Major and minor are separate 16-bit unsigned numbers, 0 to 65535 each. The class only carries
// them: it neither compares versions nor joins them into a text.
class Version_t : public xml::Element_t {
 public:
  Version_t(std::uint16_t major, std::uint16_t minor, const BuildType_t& type)
      : versionMajor(major), versionMinor(minor), buildType(type) {}
  Version_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Version_t(xml::DomElement_t(node), stream) {}
  // Members are initialised in the order of their declaration, whatever the order written here, so
  // the children are also read in that order. Keep the two lists alike when adding a member.
  Version_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : versionMajor(xml::GetChildElement(e, L"VersionMajor"), s),
        versionMinor(xml::GetChildElement(e, L"VersionMinor"), s),
        buildType(xml::GetChildElement(e, L"BuildType"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  UnsignedShort_t versionMajor;
  UnsignedShort_t versionMinor;
  BuildType_t buildType;
};

class Region_t : public xml::Element_t {
 public:
  Region_t(std::int8_t id, const Version_t& regionVersion) : regionId(id), version(regionVersion) {}
  Region_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Region_t(xml::DomElement_t(node), stream) {}
  Region_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : regionId(xml::GetChildElement(e, L"RegionId"), s), version(xml::GetChildElement(e, L"Version"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  // A signed byte, converted by byteConverter_t in both directions, so a negative id keeps its
  // sign: -1 is written as "-1", not as "255".
  RegionId_t regionId;
  Version_t version;
};

class Request_t : public xml::Element_t {
 public:
  // The list is taken by value and moved on, so a caller that hands over a temporary or uses
  // std::move spares a copy at this step.
  Request_t(const PartNumber_t& number, const TransferType_t& transfer, std::vector<Region_t> regions)
      : partNumber(number), transferType(transfer), region(std::move(regions)) {}
  Request_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Request_t(xml::DomElement_t(node), stream) {}
  Request_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : partNumber(xml::GetChildElement(e, L"PartNumber"), s),
        transferType(xml::GetChildElement(e, L"TransferType"), s),
        region(xml::GetChildElements(e, L"Region"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  PartNumber_t partNumber;
  TransferType_t transferType;
  // Filled from all Region children when read. Nothing in this class asks for at least one entry,
  // so a program-built request may hold an empty list.
  xml::Vector_t<Region_t> region;
};

class DownloadFile_t : public xml::Element_t {
 public:
  // The sum comes last with a default, so that a file can be described by its address and size
  // alone.
  DownloadFile_t(const std::wstring& url, std::uint32_t kilobytes, const xml::Optional_t<String_t>& md5 = {})
      : location(url), size(kilobytes), md5Sum(md5) {}
  DownloadFile_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : DownloadFile_t(xml::DomElement_t(node), stream) {}
  DownloadFile_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : location(xml::GetChildElement(e, L"Location"), s),
        size(xml::GetChildElement(e, L"Size"), s),
        md5Sum(xml::GetChildElement(e, L"MD5Sum"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  String_t location;
  // Counted in kilobytes, not bytes, as an unsigned 32-bit number; code that compares it with a
  // length on disk has to convert first.
  KiloBytes_t size;
  xml::Optional_t<String_t> md5Sum;
};

class Update_t : public xml::Element_t {
 public:
  // The arguments info, changes and userNotes have one and the same type, because NonEmptyString_t
  // is only an alias of String_t. Swapping them compiles without a warning and puts the texts
  // under the wrong tags. The alias also means that an empty text given by the program is not
  // refused here.
  Update_t(const std::wstring& text, std::int8_t region, const xml::Optional_t<String_t>& info,
           const Version_t& updateVersion, const xml::Optional_t<NonEmptyString_t>& changes,
           const xml::Optional_t<NonEmptyString_t>& userNotes, const DownloadFile_t& file)
      : description(text),
        requestedRegionId(region),
        additionalInfo(info),
        version(updateVersion),
        changeDescription(changes),
        notes(userNotes),
        updateFile(file) {}
  Update_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Update_t(xml::DomElement_t(node), stream) {}
  Update_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : description(xml::GetChildElement(e, L"Description"), s),
        requestedRegionId(xml::GetChildElement(e, L"RequestedRegionId"), s),
        additionalInfo(xml::GetChildElement(e, L"AdditionalInfo"), s),
        version(xml::GetChildElement(e, L"Version"), s),
        changeDescription(xml::GetChildElement(e, L"ChangeDescription"), s),
        notes(xml::GetChildElement(e, L"Notes"), s),
        updateFile(xml::GetChildElement(e, L"UpdateFile"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  NonEmptyString_t description;
  RegionId_t requestedRegionId;
  xml::Optional_t<String_t> additionalInfo;
  Version_t version;
  xml::Optional_t<NonEmptyString_t> changeDescription;
  xml::Optional_t<NonEmptyString_t> notes;
  DownloadFile_t updateFile;
};

// One part number with the list of updates offered for it. The licence location is not an
// Optional_t, so a response built by the program carries that member even when its text is empty,
// while the additional information can be absent.
class Response_t : public xml::Element_t {
 public:
  Response_t(const PartNumber_t& number, const std::wstring& license, const xml::Optional_t<String_t>& info,
             std::vector<Update_t> updates)
      : requestedPartNumber(number), licenseLocation(license), additionalInfo(info), update(std::move(updates)) {}
  Response_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Response_t(xml::DomElement_t(node), stream) {}
  Response_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : requestedPartNumber(xml::GetChildElement(e, L"RequestedPartNumber"), s),
        licenseLocation(xml::GetChildElement(e, L"LicenseLocation"), s),
        additionalInfo(xml::GetChildElement(e, L"AdditionalInfo"), s),
        update(xml::GetChildElements(e, L"Update"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override;

  PartNumber_t requestedPartNumber;
  String_t licenseLocation;
  xml::Optional_t<String_t> additionalInfo;
  // Each entry brings its own region id, version and file, so one response can serve several
  // regions of the same part number.
  xml::Vector_t<Update_t> update;
};

// A root derives from Wildcard_t instead of Element_t: it passes the namespace and prefix to its
// base, names its own tag through GetElementName, and overrides WriteContent where the nested
// classes override WriteMembers.
class Requests_t : public xml::Wildcard_t {
 public:
  // Static as well as returned by GetElementName, so the tag can be had from the type without an
  // object.
  static constexpr const wchar_t* kElementName = L"Requests";
  // A new root in this schema's namespace; no schema location, and no prefix
  // unless one is given.
  explicit Requests_t(std::vector<Request_t> requests, const xml::OptXercesString_t& prefix = {});
  // The base is built from the root element first; the Request children are then read from that
  // same element.
  Requests_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e), request(xml::GetChildElements(e, L"Request"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override { request.Write(e, L"Request"); }

  xml::Vector_t<Request_t> request;
};

// The common base lets a parser hand back whichever root it met; the receiver finds out with
// dynamic_cast whether it is this one.
class Responses_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"Responses";
  explicit Responses_t(std::vector<Response_t> responses, const xml::OptXercesString_t& prefix = {});
  Responses_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e), response(xml::GetChildElements(e, L"Response"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override { response.Write(e, L"Response"); }

  xml::Vector_t<Response_t> response;
};

// The map a unit reply or an offline package is parsed with: this schema's
// namespace, resource 9828 and the two roots. Built afresh for every read.
xml::SchemaMap_t GetSchemaMap();

}  // namespace updunit3
