/*
 * Builds the error record of one failure and turns such a record into text for display. The two
 * constructors that build a record gather the time, computer and application, fill an exception
 * with its location and optional parts, and join them into one Error element at the end. One form
 * carries attached files in Extra, the other a program address and stack. The record is owned
 * through a pointer and copied in full, so two ClientError_t objects share nothing.
 */
#include "errlog/ERR_ClientError.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "errlog/ERR_SystemTexts.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "glo/GLO_TimeSpan.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"
#include "xml/XML_Parser.h"

namespace err {

namespace {

// Attachments are the program's own dumps; a bound keeps a stray huge file
// from being pulled into memory and into the log. The log must read back
// what it holds: an attachment is one base64 text of 76 characters and a
// line break for every 57 bytes, and the reader takes a text of at most
// kMaxValueChars characters: whole lines, then groups of 4 characters for
// 3 bytes short of the next line break.
constexpr std::uintmax_t kMaxAttachmentBytes =
    xml::kMaxValueChars / 78 * 57 + std::min<std::uintmax_t>(xml::kMaxValueChars % 78 / 4, 18) * 3;
// Proves at compile time that the bound is exact: one byte more would not fit. With a limit of 100
// characters, for example, one whole line gives 57 bytes and the 22 characters left give 5 groups,
// 15 bytes. These 72 bytes take 98 characters, while 73 would take 102.
static_assert(Base64TextLength(kMaxAttachmentBytes) <= xml::kMaxValueChars &&
              Base64TextLength(kMaxAttachmentBytes + 1) > xml::kMaxValueChars);

// Unreadable and too large are kept apart because the caller drops the first silently and mentions
// the second in the report.
enum class Read_t { kRead, kUnreadable, kTooLarge };

// Finds the size by seeking to the end, so that a file over the bound is refused before memory is
// taken for it. The size is set for kTooLarge too, as the caller puts it in its text; bytes are to
// be used only after kRead.
Read_t ReadWholeFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, std::uintmax_t& size) {
  std::ifstream in(glo::ToUtf8(path), std::ios::binary);
  if (!in) return Read_t::kUnreadable;
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  // tellg gives -1 on failure, which the cast below would turn into a huge size.
  if (end < 0) return Read_t::kUnreadable;
  size = static_cast<std::uintmax_t>(end);
  if (size > kMaxAttachmentBytes) return Read_t::kTooLarge;
  in.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  // A file that became shorter since it was measured fails here, so no partly filled buffer is
  // returned as read. An empty file skips the read and counts as read.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), end)) return Read_t::kUnreadable;
  return Read_t::kRead;
}

// The part number and build type are checked as their types are made, so the metadata must hold a
// build type of Internal, Alpha, Beta or Release and a part number of the form ABC-12345-00.
ae1::Application_t DescribeApplication(const win::AppMetaData_t& meta) {
  const ae1::PartNumber_t partNumber(meta.GetPartNumber());
  const std::uint16_t language = win::GetResourceLanguageId();
  const ae1::BuildType_t type(meta.GetBuildType());
  const win::VersionNumbers_t& v = meta.GetVersion();
  const ae1::Build_t build(ae1::Version_t(v.major, v.minor, v.build, v.revision), type,
                           meta.GetBuildDateText() + L", " + meta.GetBuildTimeText(), meta.GetBuildAccount());
  return ae1::Application_t(meta.GetProductName(), build, language, partNumber);
}

ae1::SourceCodeLocation_t DescribeLocation(const std::string& sourcePath, std::uint16_t line) {
  return ae1::SourceCodeLocation_t(GetSourceFileName(sourcePath), line);
}

// An empty detail leaves the sub id unset rather than set to an empty text. The narrow text is
// widened with the exception code page.
void SetSubId(ae1::Exception_t& exception, const std::string& detail) {
  if (!detail.empty()) exception.subId.Set(ae1::Token_t(glo::ToWideString(detail, glo::GetExceptionCodePage())));
}

// The comparison is exact, including case.
bool IsBuildType(const ae1::Error_t& error, const wchar_t* type) {
  return error.application.build.type.Get() == type;
}

}  // namespace

// Starts with a line feed because GetSummaryText writes the texts of an Extra one after another
// with no separator.
std::wstring AttachmentLeftOutText(const std::wstring& fileName, std::uintmax_t size, std::uintmax_t limit) {
  return L"\nThe attached file " + fileName + L" was left out: its " + std::to_wstring(size) +
         L" bytes are more than the " + std::to_wstring(limit) + L" bytes a report can carry.";
}

ClientError_t::ClientError_t(const std::string& sourcePath, std::uint16_t line, const std::wstring& extra,
                             const std::string& detail, const Attachments_t& attachments)
    : ClientError_t(win::GetAppMetaData(), sourcePath, line, extra, detail, attachments) {}

ClientError_t::ClientError_t(const win::AppMetaData_t& meta, const std::string& sourcePath, std::uint16_t line,
                             const std::wstring& extra, const std::string& detail,
                             const Attachments_t& attachments) {
  // Taken before the attachments are read, so that slow reading does not shift the time of the
  // failure.
  const glo::Time_t now;
  const ae1::Computer_t computer(GetOperatingSystemText(), GetProcessorText(), GetTotalPhysicalMemoryKb());
  const ae1::Application_t application = DescribeApplication(meta);
  glo::Optional_t<ae1::Extra_t> extraElement;
  // With neither text nor attachments the record gets no Extra element at all.
  if (!extra.empty() || !attachments.empty()) {
    ae1::Extra_t e;
    if (!extra.empty()) e.texts.push_back(extra);
    if (!attachments.empty()) {
      std::vector<bf1::File_t> files;
      for (const Attachment_t& a : attachments) {
        std::vector<std::uint8_t> bytes;
        std::uintmax_t size = 0;
        const Read_t read = ReadWholeFile(a.path, bytes, size);
        // Only the file name goes into the report, not the directory it lay in.
        const std::wstring name = win::SplitPath_t(a.path).GetFullFileName();
        // A file that cannot be read is no part of the report; one too large
        // to carry is, and whoever reads the report is told it is missing.
        if (read == Read_t::kTooLarge) e.texts.push_back(AttachmentLeftOutText(name, size, kMaxAttachmentBytes));
        if (read != Read_t::kRead) continue;
        // The bytes are moved, so a large attachment is not held twice here.
        files.emplace_back(std::move(bytes), name, a.description);
      }
      e.elements.push_back(xml::WildcardPtr_t(new bf1::BinaryFile_t(std::move(files))));
    }
    extraElement.Set(std::move(e));
  }
  ae1::Exception_t exception(DescribeLocation(sourcePath, line));
  if (extraElement.IsSet()) exception.extra.Set(extraElement.Get());
  SetSubId(exception, detail);
  m_error = std::make_unique<ae1::Error_t>(exception, application, computer, now);
}

ClientError_t::ClientError_t(const win::AppMetaData_t& meta, const std::string& sourcePath, std::uint16_t line,
                             const std::wstring& extra, const std::string& detail,
                             const glo::Optional_t<std::uint32_t>& programAddress,
                             const std::vector<std::uint32_t>& stack) {
  const glo::Time_t now;
  const ae1::Computer_t computer(GetOperatingSystemText(), GetProcessorText(), GetTotalPhysicalMemoryKb());
  const ae1::Application_t application = DescribeApplication(meta);
  ae1::Exception_t exception(DescribeLocation(sourcePath, line));
  if (!extra.empty()) {
    ae1::Extra_t e;
    e.texts.push_back(extra);
    exception.extra.Set(std::move(e));
  }
  // Tests whether an address was given, not its value, so a given address of zero is recorded too.
  if (programAddress.IsSet()) exception.programAddress.Set(ae1::ProgramAddress_t(programAddress.Get()));
  if (!stack.empty()) {
    // Converts each address in turn and keeps the caller's order.
    std::vector<ae1::ProgramAddress_t> addresses(stack.begin(), stack.end());
    exception.stackTrace.Set(ae1::StackTrace_t(std::move(addresses)));
  }
  SetSubId(exception, detail);
  m_error = std::make_unique<ae1::Error_t>(exception, application, computer, now);
}

ClientError_t::ClientError_t(const ae1::Error_t& error) : m_error(std::make_unique<ae1::Error_t>(error)) {}

ClientError_t::ClientError_t(const ClientError_t& other)
    : m_error(other.m_error ? std::make_unique<ae1::Error_t>(*other.m_error) : nullptr) {}

ClientError_t& ClientError_t::operator=(const ClientError_t& other) {
  // The new copy is complete before the old record is released, so if copying throws this object
  // keeps what it had.
  if (this != &other) m_error = other.m_error ? std::make_unique<ae1::Error_t>(*other.m_error) : nullptr;
  return *this;
}

ClientError_t::~ClientError_t() = default;

// The reference lasts until this object is assigned to or destroyed, as assignment replaces the
// record.
const ae1::Error_t& ClientError_t::GetError() const {
  glo::Assert(m_error != nullptr, __FILE__, __LINE__);
  return *m_error;
}

glo::Optional_t<std::wstring> ClientError_t::GetApplicationName() const {
  glo::Assert(m_error != nullptr, __FILE__, __LINE__);
  return glo::Optional_t<std::wstring>(m_error->application.name.Get());
}

void ClientError_t::SetUserDescription(const glo::Optional_t<std::wstring>& description) {
  glo::Assert(m_error != nullptr, __FILE__, __LINE__);
  // A description that is set but empty is stored as an empty one; only an unset one removes the
  // element.
  if (description.IsSet())
    m_error->userDescription.Set(ae1::String_t(description.Get()));
  else
    m_error->userDescription.Reset();
}

std::wstring ClientError_t::GetVersionText() const {
  const ae1::Error_t& error = GetError();
  const ae1::Version_t& v = error.application.build.version;
  std::wostringstream out;
  out << v.versionMajor.Get() << L"." << v.versionMinor.Get() << L"." << v.buildMajor.Get();
  // The fourth number and the type name are added for all builds but a release.
  if (!IsBuildType(error, L"Release"))
    out << L"." << v.buildMinor.Get() << L" " << error.application.build.type.Get();
  return out.str();
}

// Unlike GetError, this accepts a missing record. The amount of detail depends on the build type:
// Release shows three version numbers, Beta four, Alpha adds the build time, and Internal also the
// build account in parentheses.
std::wstring ClientError_t::GetSummaryText() const {
  if (!m_error) return {};
  const ae1::Error_t& error = *m_error;
  std::wostringstream out;
  out << L"\nApp: " << error.application.name.Get();
  // The time is shown as UTC, so the offset text is that of a zero offset.
  const win::DateTimeFormat_t when(error.time.Get(), glo::Optional_t<glo::TimeSpan_t>(glo::TimeSpan_t(0.0)),
                                   win::GetUserLocale());
  out << L"\nAt: " << when.GetDate() << L" " << glo::FromUtf8(when.GetTimeNarrow(win::kTimeStyleUser))
      << L" (UTC)";
  out << L"\nOS: " << error.computer.operatingSystem.Get();
  out << L"\nProcessor: " << error.computer.processor.Get() << L", RAM: " << error.computer.ramSize.Get();
  const ae1::Version_t& v = error.application.build.version;
  out << L"\n" << error.exception.sourceCodeLocation.sourceFileName.Get() << L"-"
      << error.exception.sourceCodeLocation.sourceFileLine.Get() << L"-" << v.versionMajor.Get() << L"."
      << v.versionMinor.Get() << L"." << v.buildMajor.Get();
  if (!IsBuildType(error, L"Release")) out << L"." << v.buildMinor.Get();
  const bool internal = IsBuildType(error, L"Internal");
  if (internal || IsBuildType(error, L"Alpha")) {
    out << L"\n" << error.application.build.time.Get();
    if (internal) out << L"(" << error.application.build.builder.Get() << L")";
  }
  if (error.exception.extra.IsSet()) {
    const ae1::Extra_t& extra = error.exception.extra.Get();
    out << L"\n";
    for (const std::wstring& text : extra.texts) out << text;
    for (const xml::WildcardPtr_t& element : extra.elements) {
      // An Extra read from a log can hold elements of other kinds; these are passed over.
      const auto* binary = dynamic_cast<const bf1::BinaryFile_t*>(element.Get());
      if (binary == nullptr) continue;
      // A file without a description is not listed, though the record still holds it.
      for (const bf1::File_t& file : binary->files)
        if (file.description.IsSet()) out << L"\nAttached File: " << file.description.Get().Get();
    }
  }
  return out.str();
}

}  // namespace err
