#include "doc/DOC_Info.h"

#include <cstdio>

#include "bin/BIN_record.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Locale.h"

namespace doc {

unsigned GetHeaderCodePage() { return win::GetAsciiCodePage(); }

bin::ostream& Info_t::Write(bin::ostream& out, const Info_t& info) {
  const int codePage = static_cast<int>(GetHeaderCodePage());
  out << info.magic << info.dataVersion;

  bin::record_t versionRecord(kDataVersionRecord);
  versionRecord << info.formatVersion;
  out << versionRecord;

  bin::record_t buildRecord(kBuildRecord);
  buildRecord.SetCodePage(codePage);
  buildRecord << info.buildInfo.version;
  bin::WriteWideString(buildRecord, info.buildInfo.builder);
  bin::WriteWideString(buildRecord, info.buildInfo.date);
  bin::WriteWideString(buildRecord, info.buildInfo.time);
  out << buildRecord;

  if (info.dataVersion >= kFirstDataVersionWithName) {
    if (!info.appName.IsSet()) throw glo::Assert_t("DOC_Info", 92);
    out.SetCodePage(codePage);
    bin::WriteWideString(out, info.appName.Get().name);
  }
  return out;
}

bin::istream& Info_t::Read(bin::istream& in, Info_t& target) {
  if (!in.good()) return in;
  const int codePage = static_cast<int>(GetHeaderCodePage());
  std::uint32_t magic = 0;
  std::uint16_t dataVersion = 0;
  in >> magic >> dataVersion;

  // The record reader refuses a length the stream cannot hold, so a damaged
  // header never allocates more than the stream has.
  bin::record_t versionRecord;
  in >> versionRecord;
  if (!in.good()) return in;
  if (versionRecord.GetType() != kDataVersionRecord)
    throw InvalidRecordTypeException_t("DOC_ApplicationDataVersion", 42, versionRecord.GetType(), kDataVersionRecord,
                                       L"Did not read an Application Data Version Record from the Binary Stream.");
  std::uint16_t formatVersion = 0;
  versionRecord >> formatVersion;
  if (!versionRecord.good()) {
    in.setstate(bin::ios::failbit);
    return in;
  }

  bin::record_t buildRecord;
  in >> buildRecord;
  if (!in.good()) return in;
  if (buildRecord.GetType() != kBuildRecord)
    throw InvalidRecordTypeException_t("DOC_AppBuildInfo", 45, buildRecord.GetType(), kBuildRecord,
                                       L"Did not read an Application Version Record from the Binary Stream.");
  buildRecord.SetCodePage(codePage);
  AppBuildInfo_t buildInfo;
  buildRecord >> buildInfo.version;
  bin::ReadWideString(buildRecord, buildInfo.builder);
  bin::ReadWideString(buildRecord, buildInfo.date);
  bin::ReadWideString(buildRecord, buildInfo.time);
  if (!buildRecord.good()) {
    in.setstate(bin::ios::failbit);
    return in;
  }

  glo::Optional_t<AppName_t> appName;
  if (dataVersion >= kFirstDataVersionWithName) {
    in.SetCodePage(codePage);
    std::wstring name;
    bin::ReadWideString(in, name);
    if (!in.good()) return in;
    appName = AppName_t{name};
  }

  target = Info_t(magic, formatVersion, buildInfo, appName, dataVersion);
  return in;
}

Info_t Info_t::Read(bin::istream& in) {
  Info_t info;
  Read(in, info);
  return info;
}

namespace {
std::wstring DescribeType(std::uint8_t type) {
  const char c = static_cast<char>(type);
  if (glo::IsPrintable(c)) return glo::ToWideString(std::string(1, c), win::GetAnsiCodePage());
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x",
                static_cast<unsigned>(static_cast<std::int32_t>(static_cast<std::int8_t>(type))));
  return L"Control Character hex value = " + glo::ToWideString(std::string(hex), 20127);
}
}  // namespace

InvalidRecordTypeException_t::InvalidRecordTypeException_t(const char* sourceFile, unsigned line,
                                                           std::uint8_t encountered, std::uint8_t expected,
                                                           const std::wstring& message)
    : glo::Exception_t(sourceFile, line), m_encountered(encountered), m_expected(expected) {
  SetMessage(L"Encountered an invalid record type. \nEncountered Type: " + DescribeType(encountered) +
             L"\nExpected Type: " + std::wstring(1, static_cast<wchar_t>(expected)) + L"\n" + message);
}

}  // namespace doc
