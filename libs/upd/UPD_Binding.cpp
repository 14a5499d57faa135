/*
 * Holds the writing side of the update exchange and the schema setup for reading it. The value
 * classes check text supplied by the program, each WriteMembers adds its members as child elements
 * of the element it is given, and the root constructors put new documents in the schema's
 * namespace. GetSchemaMap makes the schema resource available before it builds the map.
 */
#include "upd/UPD_Binding.h"

#include <mutex>

#include "vdres/CustomResources_upd.h"

namespace updpc2 {

const wchar_t* const kNamespace = L"http://www.korvex.com/xmlschemas/PcSoftwareUpdate/v2";

PartNumber_t::PartNumber_t(const std::wstring& value) : String_t(value) {
  // \p{Lu} accepts upper-case letters beyond A to Z. "AB1-C2345-6D" fits the pattern;
  // "ab1-C2345-6D" does not.
  xml::CheckPattern(value, L"[\\p{Lu}\\d]{3}-[\\p{Lu}\\d]{5}-[\\p{Lu}\\d]{2}", "UPDPC2_PartNumber_t", 47);
}

BuildType_t::BuildType_t(const std::wstring& value) : String_t(value) {
  xml::CheckEnumeration(value, {L"Internal", L"Alpha", L"Beta", L"Release"}, "UPDPC2_BuildType_t", 47);
}

// The calls follow the element order of the schema, and the names must equal those the reading
// constructor in the header looks up.
void Version_t::WriteMembers(const xml::DomElement_t& e) const {
  versionMajor.WriteAsChild(e, L"VersionMajor");
  versionMinor.WriteAsChild(e, L"VersionMinor");
  buildMajor.WriteAsChild(e, L"BuildMajor");
  buildMinor.WriteAsChild(e, L"BuildMinor");
  buildType.WriteAsChild(e, L"BuildType");
}

void Request_t::WriteMembers(const xml::DomElement_t& e) const {
  partNumber.WriteAsChild(e, L"PartNumber");
  version.WriteAsChild(e, L"Version");
  languageID.WriteAsChild(e, L"LanguageID");
}

void DownloadFile_t::WriteMembers(const xml::DomElement_t& e) const {
  location.WriteAsChild(e, L"Location");
  size.WriteAsChild(e, L"Size");
  md5Sum.WriteAsChild(e, L"MD5Sum");
}

void Update_t::WriteMembers(const xml::DomElement_t& e) const {
  additionalInfo.WriteAsChild(e, L"AdditionalInfo");
  version.WriteAsChild(e, L"Version");
  changeDescriptionFile.WriteAsChild(e, L"ChangeDescriptionFile");
  updateFile.WriteAsChild(e, L"UpdateFile");
}

void Response_t::WriteMembers(const xml::DomElement_t& e) const {
  requestedPartNumber.WriteAsChild(e, L"RequestedPartNumber");
  additionalInfo.WriteAsChild(e, L"AdditionalInfo");
  // A vector member: the name given here is that of each item, not of an enclosing list element.
  update.Write(e, L"Update");
}

Requests_t::Requests_t(std::vector<Request_t> requests, const xml::OptXercesString_t& prefix)
    : xml::Wildcard_t(xml::OptXercesString_t(std::wstring(kNamespace)), {}, prefix), request(std::move(requests)) {}

Responses_t::Responses_t(std::vector<Response_t> responses, const xml::OptXercesString_t& prefix)
    : xml::Wildcard_t(xml::OptXercesString_t(std::wstring(kNamespace)), {}, prefix),
      response(std::move(responses)) {}

}  // namespace updpc2

namespace upd {

xml::SchemaMap_t GetSchemaMap() {
  static std::once_flag registered;
  // Concurrent first callers wait until the registration is done, so none builds a map without the
  // resource. If it throws, the flag stays unset and the next call tries again.
  std::call_once(registered, vdres::RegisterCustomResources_upd);
  return xml::MakeSchemaMap<updpc2::Requests_t, updpc2::Responses_t>(updpc2::kNamespace, updpc2::kSchemaResource);
}

}  // namespace upd
