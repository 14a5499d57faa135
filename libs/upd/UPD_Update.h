#pragma once
// The update check's logic outside the exchange itself: the part numbers
// asked about, the request document, and the choice among the server's
// answers of the part number and the one build to offer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "net/NET_Exception.h"
#include "upd/UPD_Binding.h"
#include "win/WIN_Error.h"

namespace win {
class AppMetaData_t;
}

namespace upd {

// Four version numbers: major, minor, build, revision.
struct ProgramVersion_t {
  std::uint16_t major = 0, minor = 0, build = 0, revision = 0;
  // Compared number by number as unsigned integers; the first pair that
  // differs decides.
  friend auto operator<=>(const ProgramVersion_t&, const ProgramVersion_t&) = default;
  // "6.16.3.0".
  std::wstring GetText() const;
};
ProgramVersion_t ToProgramVersion(const updpc2::Version_t& version);

// ---- exceptions ----

// A reply that is not what was asked for; the value found wrong (the
// response's part number at the part-number test, empty elsewhere).
class InvalidResponse_t : public net::InvalidResponse_t {
 public:
  InvalidResponse_t(const char* sourceFile, unsigned line, const std::wstring& value, const std::string& request,
                    const std::string& response)
      : net::InvalidResponse_t(sourceFile, line, request, response), m_value(value) {}
  const std::wstring& GetValue() const { return m_value; }

 private:
  std::wstring m_value;
};

// The server refused the request: the text is the request document as it
// was written (before the form encoding).
class InvalidRequest_t : public net::InvalidRequest_t {
 public:
  InvalidRequest_t(const char* sourceFile, unsigned line, const std::string& request)
      : net::InvalidRequest_t(sourceFile, line, request) {}
};

class UpdaterException_t : public glo::Exception_t {
 public:
  UpdaterException_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};
class UserDeclinedUpdateException_t : public UpdaterException_t {
 public:
  UserDeclinedUpdateException_t(const char* sourceFile, unsigned line)
      : UpdaterException_t(sourceFile, line, L"User declined update") {}
};
class UpdateNotDownloadedException_t : public UpdaterException_t {
 public:
  UpdateNotDownloadedException_t(const char* sourceFile, unsigned line)
      : UpdaterException_t(sourceFile, line, L"Update Download Not Completed") {}
};
class UpdateAvailabilityUnknownException_t : public UpdaterException_t {
 public:
  UpdateAvailabilityUnknownException_t(const char* sourceFile, unsigned line)
      : UpdaterException_t(sourceFile, line, L"Update availability could not be determined") {}
};

// A local file step failed: the download folder cannot be made or the
// downloaded file cannot be put in place.
class UpdateFailure_t : public win::Error_t {
 public:
  UpdateFailure_t(const char* sourceFile, unsigned line, unsigned code) : win::Error_t(sourceFile, line, code) {}
};

// ---- the outcome ----

struct AvailableUpdate_t {
  glo::Optional_t<std::wstring> additionalInfo;
  ProgramVersion_t version;
  std::wstring changeDescription;
  std::uint32_t sizeKilobytes = 0;
  std::wstring location;
  std::wstring buildType;
  // The installer's MD5 sum when the server gave one.
  glo::Optional_t<std::wstring> md5Sum;

  explicit AvailableUpdate_t(const updpc2::Update_t& update);
  // The size in bytes, in 64 bits (a Size near 2^32 kilobytes overflows 32).
  std::uint64_t GetSizeBytes() const { return std::uint64_t(sizeKilobytes) * 1024u; }
};

class AvailableUpdates_t {
 public:
  // Puts the highest acceptable build of the list into this one: of the
  // program's build type family and newer than the program.
  void SelectFrom(const std::vector<updpc2::Update_t>& updates, const ProgramVersion_t& program,
                  const std::wstring& programBuildType);
  const std::vector<AvailableUpdate_t>& GetList() const { return m_list; }
  std::uint32_t GetTotalKilobytes() const { return m_totalKilobytes; }

 private:
  std::vector<AvailableUpdate_t> m_list;
  std::uint32_t m_totalKilobytes = 0;
};

// Whether an update of this build type fits a program of that build type:
// a "Release" program takes "Release" builds only, every other one "Release"
// and "Beta"; exact comparisons.
bool BuildTypeFits(const std::wstring& updateType, const std::wstring& programType);

class UpdateAvailability_t {
 public:
  // The outcome of one response for the part number asked about; a response
  // for another part number raises InvalidResponse_t carrying its number.
  UpdateAvailability_t(const updpc2::Response_t& response, const std::wstring& requestedPartNumber,
                       const win::AppMetaData_t& program);

  const std::wstring& GetProductName() const { return m_productName; }
  const std::wstring& GetRequestedPartNumber() const { return m_requestedPartNumber; }
  const glo::Optional_t<std::wstring>& GetAdditionalInfo() const { return m_additionalInfo; }
  const AvailableUpdates_t& GetUpdates() const { return m_updates; }
  bool HasUpdate() const { return !m_updates.GetList().empty(); }

 private:
  std::wstring m_productName;
  std::wstring m_requestedPartNumber;
  glo::Optional_t<std::wstring> m_additionalInfo;
  AvailableUpdates_t m_updates;
};

// ---- the request and the choice ----

// The part number with its last characters, as many as the suffix has,
// replaced by the suffix.
std::wstring MakeOsPartNumber(const std::wstring& partNumber, const std::wstring& suffix);
// Most specific first: with a Windows version (major × 256 + minor) of at
// least 0x0601 the "W7" number, 0x0600 "VS", 0x0501 "XP", 0x0500 "2K", each
// tested on its own, then the part number itself. Linux has no Windows
// version (0): the list is the part number alone.
std::vector<std::wstring> GetCandidatePartNumbers(const std::wstring& partNumber, std::uint16_t windowsVersion = 0);

// One Request per candidate with the program's version, build type and the
// language identifier.
updpc2::Requests_t BuildRequests(std::uint16_t languageId, const win::AppMetaData_t& program,
                                 std::uint16_t windowsVersion = 0);

// For each candidate in order, the responses naming it in document order:
// the first outcome with a build on offer wins; else the first outcome of
// any answered candidate; empty when no response names a candidate.
std::unique_ptr<UpdateAvailability_t> SelectUpdateAvailability(const updpc2::Responses_t& responses,
                                                               const std::vector<std::wstring>& candidates,
                                                               const win::AppMetaData_t& program);

}  // namespace upd
