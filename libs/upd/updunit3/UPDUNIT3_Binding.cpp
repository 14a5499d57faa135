/*
 * Holds the out-of-line half of the binding: the checks on strings built by the program, the
 * writers that turn objects into child elements, and the schema map used for parsing. Writing runs
 * downwards, from a root's list into Request_t or Response_t and from there into the smaller
 * classes. The tag names written here must equal those the reading constructors look up, or a
 * document written by this code could not be read back by it.
 */
#include "upd/updunit3/UPDUNIT3_Binding.h"

#include <mutex>

#include "vdres/CustomResources_upd.h"
#include "xml/XML_Exception.h"

namespace updunit3 {

// The host of the maker's other namespaces.
const wchar_t* const kNamespace = L"http://www.korvex.com/xmlschemas/UnitSoftwareUpdate/v3";

// Parses into 32 bits first, so that the range can be tested before narrowing: "200" arrives as
// 200 and throws, where a bare cast to eight bits would have turned it into -56.
byteConverter_t::Value_t byteConverter_t::FromString(const std::wstring& text) {
  const std::int32_t value = xml::integerConverter_t::FromString(text);
  if (value < -128 || value > 127) throw xml::ParseException_t(__FILE__, __LINE__, L"byte out of range: " + text);
  return static_cast<Value_t>(value);
}

std::wstring byteConverter_t::ToString(Value_t value) { return std::to_wstring(static_cast<int>(value)); }

PartNumber_t::PartNumber_t(const std::wstring& value) : String_t(value) {
  // \p{Lu} is the Unicode class of upper-case letters, so the test is not limited to A to Z.
  // "ABC-12345-6Z" fits the pattern, "abc-12345-6Z" does not.
  xml::CheckPattern(value, L"[\\p{Lu}\\d]{3}-[\\p{Lu}\\d]{5}-[\\p{Lu}\\d]{2}", "UPDUNIT3_PartNumber_t", 47);
}

TransferType_t::TransferType_t(const std::wstring& value) : String_t(value) {
  xml::CheckEnumeration(value, {L"Serial", L"USB", L"Card"}, "UPDUNIT3_TransferType_t", 47);
}

BuildType_t::BuildType_t(const std::wstring& value) : String_t(value) {
  xml::CheckEnumeration(value, {L"Internal", L"Alpha", L"Beta", L"Release"}, "UPDUNIT3_BuildType_t", 47);
}

// The order of the calls becomes the order of the child elements. A new member needs its place
// here, in the declaration and in the reading constructor.
void Version_t::WriteMembers(const xml::DomElement_t& e) const {
  versionMajor.WriteAsChild(e, L"VersionMajor");
  versionMinor.WriteAsChild(e, L"VersionMinor");
  buildType.WriteAsChild(e, L"BuildType");
}

void Region_t::WriteMembers(const xml::DomElement_t& e) const {
  regionId.WriteAsChild(e, L"RegionId");
  version.WriteAsChild(e, L"Version");
}

void Request_t::WriteMembers(const xml::DomElement_t& e) const {
  partNumber.WriteAsChild(e, L"PartNumber");
  transferType.WriteAsChild(e, L"TransferType");
  // The repeating element goes through the vector's own Write, the single ones through
  // WriteAsChild.
  region.Write(e, L"Region");
}

void DownloadFile_t::WriteMembers(const xml::DomElement_t& e) const {
  location.WriteAsChild(e, L"Location");
  size.WriteAsChild(e, L"Size");
  md5Sum.WriteAsChild(e, L"MD5Sum");
}

void Update_t::WriteMembers(const xml::DomElement_t& e) const {
  description.WriteAsChild(e, L"Description");
  requestedRegionId.WriteAsChild(e, L"RequestedRegionId");
  additionalInfo.WriteAsChild(e, L"AdditionalInfo");
  version.WriteAsChild(e, L"Version");
  changeDescription.WriteAsChild(e, L"ChangeDescription");
  notes.WriteAsChild(e, L"Notes");
  updateFile.WriteAsChild(e, L"UpdateFile");
}

void Response_t::WriteMembers(const xml::DomElement_t& e) const {
  requestedPartNumber.WriteAsChild(e, L"RequestedPartNumber");
  licenseLocation.WriteAsChild(e, L"LicenseLocation");
  additionalInfo.WriteAsChild(e, L"AdditionalInfo");
  update.Write(e, L"Update");
}

Requests_t::Requests_t(std::vector<Request_t> requests, const xml::OptXercesString_t& prefix)
    : xml::Wildcard_t(xml::OptXercesString_t(std::wstring(kNamespace)), {}, prefix), request(std::move(requests)) {}

Responses_t::Responses_t(std::vector<Response_t> responses, const xml::OptXercesString_t& prefix)
    : xml::Wildcard_t(xml::OptXercesString_t(std::wstring(kNamespace)), {}, prefix),
      response(std::move(responses)) {}

xml::SchemaMap_t GetSchemaMap() {
  static std::once_flag registered;
  // Must come before the map names the resource. Concurrent first callers wait for the one
  // registration; if it throws, the flag stays unset and the next call tries again.
  std::call_once(registered, vdres::RegisterCustomResources_upd);
  return xml::MakeSchemaMap<Requests_t, Responses_t>(kNamespace, kSchemaResource);
}

}  // namespace updunit3
