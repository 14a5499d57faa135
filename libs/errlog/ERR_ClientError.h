#pragma once
// One error report record: what the program knows about one failure when it
// is reported, held as the Error element of the application-errors format so
// that the log stores it unchanged.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "errlog/ERR_Formats.h"
#include "glo/GLO_Optional.h"

namespace win {
class AppMetaData_t;
}

namespace err {

// A file that travels with a report: its description and its path.
struct Attachment_t {
  std::wstring description;
  std::wstring path;
};
using Attachments_t = std::vector<Attachment_t>;

// The text a report carries in place of an attached file too large for it.
std::wstring AttachmentLeftOutText(const std::wstring& fileName, std::uintmax_t size, std::uintmax_t limit);

// The characters an attached file of this many bytes takes in the log: base64,
// four characters for every three bytes or part of them, and a line break
// (CR LF) after every 76 characters.
constexpr std::uintmax_t Base64TextLength(std::uintmax_t bytes) { return (bytes + 2) / 3 * 4 + bytes / 57 * 2; }

// The user description the non-fatal reporter gives its records: the mark
// by which the log knows a report that nobody was shown.
inline constexpr const wchar_t* kNonFatalDescription = L"Nonfatal error log";

class ClientError_t {
 public:
  // A record of a failure, described with the program's own metadata.
  ClientError_t(const std::string& sourcePath, std::uint16_t line, const std::wstring& extra,
                const std::string& detail, const Attachments_t& attachments);
  // The same with the given metadata.
  ClientError_t(const win::AppMetaData_t& metaData, const std::string& sourcePath, std::uint16_t line,
                const std::wstring& extra, const std::string& detail, const Attachments_t& attachments);
  // The updater's form: a program address and the return addresses of the
  // failure in place of attachments; Extra carries only the extra text.
  ClientError_t(const win::AppMetaData_t& metaData, const std::string& sourcePath, std::uint16_t line,
                const std::wstring& extra, const std::string& detail,
                const glo::Optional_t<std::uint32_t>& programAddress, const std::vector<std::uint32_t>& stack);
  // A copy of a logged error.
  explicit ClientError_t(const ae1::Error_t& error);
  ClientError_t(const ClientError_t& other);
  ClientError_t& operator=(const ClientError_t& other);
  virtual ~ClientError_t();

  const ae1::Error_t& GetError() const;
  glo::Optional_t<std::wstring> GetApplicationName() const;
  void SetUserDescription(const glo::Optional_t<std::wstring>& description);
  // "6.16.3" for a release, "6.16.3.1234 Beta" for any other build type.
  std::wstring GetVersionText() const;
  // The lines the error dialogs show; empty when the record holds no error.
  std::wstring GetSummaryText() const;

 private:
  std::unique_ptr<ae1::Error_t> m_error;
};

}  // namespace err
