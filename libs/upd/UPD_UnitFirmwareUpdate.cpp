#include "upd/UPD_UnitFirmwareUpdate.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "net/NET_Utilities.h"
#include "upd/UPD_Update.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace upd {

namespace {

std::string Narrow(const std::wstring& text) { return glo::ToUtf8(text); }

glo::Optional_t<std::string> NarrowOptional(const xml::Optional_t<updunit3::String_t>& value) {
  if (!value.IsSet()) return {};
  return Narrow(value.Get().Get());
}

glo::Optional_t<std::string> Decoded(const xml::Optional_t<updunit3::String_t>& value) {
  glo::Optional_t<std::string> text = NarrowOptional(value);
  if (text.IsSet()) text = net::UrlDecode(text.Get());
  return text;
}

// The markers the server appends for other programs and file kinds; the
// text before the first of each stays, trailing blanks included.
std::string WithoutMarkers(std::string text) {
  for (const char* marker : {"(Pellworthy)", "(for Pellworthy)", "(region file only)", "(kcd only)"}) {
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) text.erase(at);
  }
  return text;
}

void CheckPartNumber(const UnitProduct_t& product) { glo::Assert(!product.partNumber.empty(), "UPD_UnitProduct", 116); }

}  // namespace

std::string UnitRegion_t::GetVersionText() const {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%02u", static_cast<unsigned>(major), static_cast<unsigned>(minor));
  return text;
}

UnitUpdateFile_t::UnitUpdateFile_t(const updunit3::Update_t& update)
    : additionalInfo(NarrowOptional(update.additionalInfo)),
      changeDescription(Decoded(update.changeDescription)),
      notes(Decoded(update.notes)),
      size(update.updateFile.size.Get()),
      md5Sum(NarrowOptional(update.updateFile.md5Sum)),
      location(Narrow(update.updateFile.location.Get())),
      description(WithoutMarkers(Narrow(update.description.Get()))) {
  region.id = static_cast<std::uint8_t>(update.requestedRegionId.Get());
  region.major = update.version.versionMajor.Get();
  region.minor = update.version.versionMinor.Get();
  region.buildType = "Release";
}

UnitFirmwareUpdate_t::UnitFirmwareUpdate_t(const updunit3::Response_t& response,
                                           const std::vector<UnitProduct_t>& products)
    : partNumber(Narrow(response.requestedPartNumber.Get())) {
  const UnitProduct_t* match = nullptr;
  for (const UnitProduct_t& product : products) {
    CheckPartNumber(product);
    if (product.partNumber == partNumber) {
      match = &product;
      break;
    }
  }
  if (match == nullptr)
    throw InvalidResponse_t("UPD_UnitFirmwareUpdate", 47, response.requestedPartNumber.Get(), {}, {});
  description = match->description;
  licenseLocation = Narrow(response.licenseLocation.Get());
  additionalInfo = NarrowOptional(response.additionalInfo);
  for (const updunit3::Update_t& update : response.update) {
    UnitUpdateFile_t file(update);
    // The server's sizes are outside input: a sum beyond the field's range
    // stays at its largest value instead of wrapping negative.
    const std::int64_t sum = std::int64_t(totalSize) + file.size;
    totalSize = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    if (file.region.id == 14) systemSoftwareVersion = file.region.GetVersionText();
    updateFiles.push_back(std::move(file));
  }
}

updunit3::Requests_t BuildUnitRequests(const std::vector<UnitProduct_t>& products) {
  std::vector<updunit3::Request_t> requests;
  for (const UnitProduct_t& product : products) {
    glo::Assert(!product.regions.empty(), "UPD_UnitProduct", 110);
    const UnitRegion_t& first = product.regions.front();
    const updunit3::Region_t region(static_cast<std::int8_t>(first.id),
                                    updunit3::Version_t(first.major, first.minor, updunit3::BuildType_t(L"Release")));
    const updunit3::TransferType_t transfer(glo::FromUtf8(product.transferType));
    CheckPartNumber(product);
    requests.emplace_back(updunit3::PartNumber_t(glo::FromUtf8(product.partNumber)), transfer,
                          std::vector<updunit3::Region_t>{region});
  }
  return updunit3::Requests_t(std::move(requests));
}

std::vector<UnitFirmwareUpdate_t> ToUnitFirmwareUpdates(const updunit3::Responses_t& responses,
                                                        const std::vector<UnitProduct_t>& products) {
  std::vector<UnitFirmwareUpdate_t> records;
  for (const updunit3::Response_t& response : responses.response) records.emplace_back(response, products);
  return records;
}

std::vector<UnitFirmwareUpdate_t> ReadOfflinePackage(const std::string& path,
                                                     const std::vector<UnitProduct_t>& products) {
  xml::WildcardPtr_t root;
  try {
    xml::IFileStream_t stream(glo::FromUtf8(path), updunit3::GetSchemaMap());
    root.Read(stream);
  } catch (const xml::Exception_t&) {
    throw InvalidResponse_t("UPD_OfflinePackageReader", 36, {}, {}, {});
  }
  // A request document is a document of the schema but no answer: refused
  // like any other package that is not a reply.
  const auto* responses = dynamic_cast<const updunit3::Responses_t*>(root.Get());
  if (responses == nullptr) throw InvalidResponse_t("UPD_OfflinePackageReader", 44, {}, {}, {});
  std::vector<UnitFirmwareUpdate_t> records;
  for (const updunit3::Response_t& response : responses->response) {
    try {
      records.emplace_back(response, products);
    } catch (const InvalidResponse_t&) {
      // An answer for another unit of the package.
    }
  }
  return records;
}

}  // namespace upd
