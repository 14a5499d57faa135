#include "upd/UPD_Update.h"

#include <algorithm>

#include "win/WIN_AppMetaData.h"

namespace upd {

std::wstring ProgramVersion_t::GetText() const {
  return std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(build) + L"." +
         std::to_wstring(revision);
}

ProgramVersion_t ToProgramVersion(const updpc2::Version_t& version) {
  return {version.versionMajor.Get(), version.versionMinor.Get(), version.buildMajor.Get(),
          version.buildMinor.Get()};
}

namespace {

ProgramVersion_t ProgramVersionOf(const win::AppMetaData_t& program) {
  const auto& v = program.GetVersion();
  return {v.major, v.minor, v.build, v.revision};
}

glo::Optional_t<std::wstring> TextOf(const xml::Optional_t<updpc2::String_t>& value) {
  if (!value.IsSet()) return {};
  return value.Get().Get();
}

}  // namespace

AvailableUpdate_t::AvailableUpdate_t(const updpc2::Update_t& update)
    : additionalInfo(TextOf(update.additionalInfo)),
      version(ToProgramVersion(update.version)),
      changeDescription(update.changeDescriptionFile.Get()),
      sizeKilobytes(update.updateFile.size.Get()),
      location(update.updateFile.location.Get()),
      buildType(update.version.buildType.Get()),
      md5Sum(TextOf(update.updateFile.md5Sum)) {}

bool BuildTypeFits(const std::wstring& updateType, const std::wstring& programType) {
  if (programType == L"Release") return updateType == L"Release";
  return updateType == L"Release" || updateType == L"Beta";
}

void AvailableUpdates_t::SelectFrom(const std::vector<updpc2::Update_t>& updates, const ProgramVersion_t& program,
                                    const std::wstring& programBuildType) {
  std::vector<AvailableUpdate_t> acceptable;
  for (const updpc2::Update_t& update : updates) {
    if (!BuildTypeFits(update.version.buildType.Get(), programBuildType)) continue;
    if (!(ToProgramVersion(update.version) > program)) continue;
    acceptable.emplace_back(update);
  }
  if (acceptable.empty()) return;
  std::stable_sort(acceptable.begin(), acceptable.end(),
                   [](const AvailableUpdate_t& a, const AvailableUpdate_t& b) { return a.version < b.version; });
  m_list.push_back(acceptable.back());
  m_totalKilobytes += acceptable.back().sizeKilobytes;
}

UpdateAvailability_t::UpdateAvailability_t(const updpc2::Response_t& response,
                                           const std::wstring& requestedPartNumber,
                                           const win::AppMetaData_t& program) {
  const std::wstring& answered = response.requestedPartNumber.Get();
  if (answered != requestedPartNumber) throw InvalidResponse_t("UPD_Update", 50, answered, {}, {});
  m_requestedPartNumber = answered;
  m_productName = program.GetProductName();
  m_additionalInfo = TextOf(response.additionalInfo);
  m_updates.SelectFrom(response.update.Get(), ProgramVersionOf(program), program.GetBuildType());
}

std::wstring MakeOsPartNumber(const std::wstring& partNumber, const std::wstring& suffix) {
  glo::Assert(partNumber.size() >= suffix.size(), __FILE__, __LINE__);
  return partNumber.substr(0, partNumber.size() - suffix.size()) + suffix;
}

std::vector<std::wstring> GetCandidatePartNumbers(const std::wstring& partNumber, std::uint16_t windowsVersion) {
  std::vector<std::wstring> list;
  if (windowsVersion >= 0x0601) list.push_back(MakeOsPartNumber(partNumber, L"W7"));
  if (windowsVersion >= 0x0600) list.push_back(MakeOsPartNumber(partNumber, L"VS"));
  if (windowsVersion >= 0x0501) list.push_back(MakeOsPartNumber(partNumber, L"XP"));
  if (windowsVersion >= 0x0500) list.push_back(MakeOsPartNumber(partNumber, L"2K"));
  list.push_back(partNumber);
  return list;
}

updpc2::Requests_t BuildRequests(std::uint16_t languageId, const win::AppMetaData_t& program,
                                 std::uint16_t windowsVersion) {
  const ProgramVersion_t v = ProgramVersionOf(program);
  const updpc2::Version_t version(v.major, v.minor, v.build, v.revision, updpc2::BuildType_t(program.GetBuildType()));
  std::vector<updpc2::Request_t> requests;
  for (const std::wstring& candidate : GetCandidatePartNumbers(program.GetPartNumber(), windowsVersion))
    requests.emplace_back(updpc2::PartNumber_t(candidate), version, languageId);
  return updpc2::Requests_t(std::move(requests));
}

std::unique_ptr<UpdateAvailability_t> SelectUpdateAvailability(const updpc2::Responses_t& responses,
                                                               const std::vector<std::wstring>& candidates,
                                                               const win::AppMetaData_t& program) {
  std::unique_ptr<UpdateAvailability_t> chosen;
  for (const std::wstring& candidate : candidates) {
    for (const updpc2::Response_t& response : responses.response) {
      if (response.requestedPartNumber.Get() != candidate) continue;
      auto outcome = std::make_unique<UpdateAvailability_t>(response, candidate, program);
      if (outcome->HasUpdate()) return outcome;
      if (!chosen) chosen = std::move(outcome);
    }
  }
  return chosen;
}

}  // namespace upd
