#include "errlog/ERR_LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "vdres/CustomResources_errlog.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace err {

namespace {

// The bounds of what the reader takes. The writer keeps within them, so a
// log this program wrote always reads back; a log past them is not one it
// wrote and is set aside unread rather than parsed, which for a large file
// costs many times its size. Reports and elements are bounded as well as
// bytes because a parse costs by the element, not by the byte: a log of
// small reports or of foreign content costs far more than one of the same
// size that carries a dump.
constexpr std::size_t kMaxLogBytes = std::size_t(32) << 20;
constexpr std::size_t kMaxReports = LogFile_t::kMaxReports;
constexpr std::size_t kMaxLogElements = 100000;

// What a cheap pass over the text sees of a document: its elements, and
// where each child of the root element starts and ends, so the writer knows
// what dropping the oldest reports saves without writing the log again.
struct Shape_t {
  std::size_t elements = 0;
  struct Child_t {
    std::size_t begin = 0, end = 0, elements = 0;
  };
  std::vector<Child_t> children;
};

// Markup only: comments, CDATA sections, processing instructions and
// declarations are stepped over whole, and a '<' stands for nothing else in
// well-formed text. Each step moves on, so the pass ends on any text.
Shape_t ScanShape(const std::string& text) {
  Shape_t shape;
  std::size_t depth = 0;
  std::size_t at = 0;
  auto skipPast = [&](const char* end) {
    const std::size_t found = text.find(end, at);
    at = found == std::string::npos ? text.size() : found + std::strlen(end);
  };
  while ((at = text.find('<', at)) != std::string::npos) {
    const std::size_t begin = at;
    if (text.compare(at, 4, "<!--") == 0) {
      skipPast("-->");
      continue;
    }
    if (text.compare(at, 9, "<![CDATA[") == 0) {
      skipPast("]]>");
      continue;
    }
    if (text.compare(at, 2, "<?") == 0) {
      skipPast("?>");
      continue;
    }
    const bool closing = text.compare(at, 2, "</") == 0;
    const bool declaration = !closing && text.compare(at, 2, "<!") == 0;
    // The tag's end, past quoted attribute values.
    char quote = 0;
    std::size_t end = at + 1;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    at = end < text.size() ? end + 1 : text.size();
    if (declaration) continue;
    if (closing) {
      if (depth > 0 && --depth == 1 && !shape.children.empty()) shape.children.back().end = at;
      continue;
    }
    ++shape.elements;
    const bool empty = end < text.size() && end > begin && text[end - 1] == '/';
    if (depth == 1) shape.children.push_back({begin, empty ? at : text.size(), 0});
    if (depth >= 1 && !shape.children.empty()) ++shape.children.back().elements;
    if (!empty) ++depth;
  }
  return shape;
}

// Why the reader would refuse a document of this shape; empty when it takes it.
std::wstring RefusalOf(std::size_t bytes, const Shape_t& shape) {
  if (bytes > kMaxLogBytes)
    return L"it holds " + std::to_wstring(bytes) + L" bytes, more than the " + std::to_wstring(kMaxLogBytes) +
           L" an error log may hold";
  if (shape.elements > kMaxLogElements)
    return L"it holds " + std::to_wstring(shape.elements) + L" elements, more than the " +
           std::to_wstring(kMaxLogElements) + L" an error log may hold";
  if (shape.children.size() > kMaxReports)
    return L"it holds " + std::to_wstring(shape.children.size()) + L" reports, more than the " +
           std::to_wstring(kMaxReports) + L" an error log may hold";
  return {};
}

unsigned ErrorOf(int error) {
  switch (error) {
    case ENOENT: return win::kErrorFileNotFound;
    case EACCES:
    case EPERM: return win::kErrorAccessDenied;
    case EWOULDBLOCK: return win::kErrorSharingViolation;
    default: return static_cast<unsigned>(error) + 0x20000000u;
  }
}

[[noreturn]] void ThrowFileError(const char* file, unsigned line, const std::wstring& path, int error) {
  throw win::FileError_t(file, line, path, ErrorOf(error));
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::wstring WhyLogRefused(const std::string& text) { return RefusalOf(text.size(), ScanShape(text)); }

void RegisterErrorSchemas() {
  static std::once_flag registered;
  std::call_once(registered, vdres::RegisterCustomResources_errlog);
}

LogFile_t::LogFile_t() { Open(win::GetAppMetaData().GetProductName()); }

LogFile_t::LogFile_t(const std::wstring& folderName) { Open(folderName); }

void LogFile_t::Open(const std::wstring& folderName) {
  RegisterErrorSchemas();
  // The private temporary folder is ours alone and no link; the log's folder
  // is made the same way, so nobody else can plant a file or a link there.
  const std::wstring folder = win::GetTempFolder() + folderName + L"/";
  win::EnsurePrivateFolder(glo::ToUtf8(folder), 0700);
  m_path = folder + L"ErrorReport.xml";
  const std::string path = glo::ToUtf8(m_path);

  // The lock lives in a file of its own, because a save replaces the log's
  // file. Another holder is waited for a short while: a report raised while
  // an upload holds the log is then still written.
  const std::string lockPath = path + ".lock";
  m_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_lockFd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMilliseconds);
  while (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      ::close(m_lockFd);
      m_lockFd = -1;
      ThrowFileError(__FILE__, __LINE__, m_path, error == EINTR ? EWOULDBLOCK : error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  try {
    // A read-only log is made writable again.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
      ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
    ::close(fd);
    m_open = true;
    Read();
  } catch (...) {
    ::close(m_lockFd);
    m_lockFd = -1;
    throw;
  }
}

void LogFile_t::Read() {
  const std::string path = glo::ToUtf8(m_path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    ThrowFileError(__FILE__, __LINE__, m_path, error);
  }
  if (st.st_size == 0) {
    ::close(fd);
    return;
  }
  if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > kMaxLogBytes) {
    ::close(fd);
    SetAside(!S_ISREG(st.st_mode) ? std::wstring(L"it is not a plain file")
                                  : RefusalOf(static_cast<std::size_t>(st.st_size), Shape_t()));
    return;
  }
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      ThrowFileError(__FILE__, __LINE__, m_path, error);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(done);

  const std::wstring refusal = WhyLogRefused(text);
  if (!refusal.empty()) {
    SetAside(refusal);
    return;
  }
  xml::WildcardPtr_t root;
  try {
    xml::IStringStream_t in(std::move(text), L"String Stream", ae1::GetLogSchemas());
    root.Read(in);
  } catch (const xml::Exception_t& e) {
    SetAside(L"it is not a valid error log: " + e.GetMessage());
    return;
  } catch (const glo::Assert_t&) {
    // Valid against the schemas but not bindable: as unreadable as a bad one.
    SetAside(L"its reports cannot be read back");
    return;
  }
  const auto* report = dynamic_cast<const ae1::ErrorReport_t*>(root.Get());
  if (report == nullptr) {
    SetAside(L"it holds another document than an error log");
    return;
  }
  m_report = std::make_unique<ae1::ErrorReport_t>(*report);
}

void LogFile_t::SetAside(const std::wstring& why) {
  // Reports the program cannot read back are still reports: the file moves
  // to a name of its own in the log's folder, and the log starts anew.
  const std::string path = glo::ToUtf8(m_path);
  const std::string stem = path.substr(0, path.size() - 4);
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string aside;
  for (int n = 0;; ++n) {
    aside = stem + "-unreadable-" + stamp + (n ? "-" + std::to_string(n) : std::string()) + ".xml";
    struct stat st {};
    if (::lstat(aside.c_str(), &st) != 0) break;
    if (n == 999) ThrowFileError(__FILE__, __LINE__, m_path, EEXIST);
  }
  if (::rename(path.c_str(), aside.c_str()) != 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  m_setAside = glo::FromUtf8(aside);
  // A line a part: the report's box does not wrap its lines.
  m_setAsideNote = L"\nThe error log " + m_path + L"\ncould not be read, because " + why + L";\nit was kept as " +
                   m_setAside + L"\nand a new log was begun.";
  win::GetDebugServer() << m_setAsideNote.substr(1) << L"\n";
  m_open = false;
  Reset();
}

void LogFile_t::Reset() {
  Delete();
  const std::string path = glo::ToUtf8(m_path);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  ::close(fd);
  m_open = true;
}

void LogFile_t::AddError(const ClientError_t& entry) {
  std::vector<ae1::Error_t> errors;
  if (m_report) errors = m_report->errors.Get();
  const ae1::Error_t& added = entry.GetError();
  bool hasFiles = false;
  if (added.exception.extra.IsSet())
    for (const xml::WildcardPtr_t& element : added.exception.extra.Get().elements)
      hasFiles = hasFiles || dynamic_cast<const bf1::BinaryFile_t*>(element.Get()) != nullptr;
  // Only the newest report with files keeps them: the log would otherwise
  // grow by a dump with every report.
  if (hasFiles) {
    for (ae1::Error_t& older : errors) {
      if (!older.exception.extra.IsSet()) continue;
      ae1::Extra_t pruned;
      pruned.texts = older.exception.extra.Get().texts;
      for (const xml::WildcardPtr_t& element : older.exception.extra.Get().elements)
        if (dynamic_cast<const bf1::BinaryFile_t*>(element.Get()) == nullptr) pruned.elements.push_back(element);
      older.exception.extra.Set(pruned);
    }
  }
  errors.push_back(added);
  // The user learns of a log set aside from the report that follows it.
  if (!m_setAsideNote.empty()) {
    ae1::Exception_t& exception = errors.back().exception;
    if (!exception.extra.IsSet()) exception.extra.Set(ae1::Extra_t());
    exception.extra.Get().texts.push_back(m_setAsideNote);
    m_setAsideNote.clear();
  }
  SetErrors(std::move(errors));
}

ClientError_t LogFile_t::GetLatestError() const {
  glo::Assert(m_report && !m_report->errors.empty(), __FILE__, __LINE__);
  return ClientError_t(m_report->errors.Get().back());
}

void LogFile_t::ReplaceLatestError(const ClientError_t& entry) {
  glo::Assert(m_report && !m_report->errors.empty(), __FILE__, __LINE__);
  std::vector<ae1::Error_t> errors = m_report->errors.Get();
  errors.pop_back();
  errors.push_back(entry.GetError());
  SetErrors(std::move(errors));
}

void LogFile_t::SetUserEmail(const std::wstring& address) {
  if (!m_report) return;
  for (ae1::Error_t& error : m_report->errors.Get()) error.userEmail.Set(ae1::Token_t(address));
}

std::string LogFile_t::GetText() const {
  if (!m_report) return {};
  xml::OStringStream_t out;
  m_report->WriteDocument(out);
  return out.GetString();
}

void LogFile_t::SetErrors(std::vector<ae1::Error_t> errors) {
  glo::Assert(!errors.empty(), __FILE__, __LINE__);
  if (errors.size() > kMaxReports) errors.erase(errors.begin(), errors.end() - kMaxReports);
  m_report = std::make_unique<ae1::ErrorReport_t>(std::move(errors));
  m_dirty = true;
  std::string text = GetText();
  KeepWithinBounds(text);
  Save(text);
}

void LogFile_t::KeepWithinBounds(std::string& text) {
  std::vector<ae1::Error_t>& errors = m_report->errors.Get();
  // The oldest reports give way first. The spans of the text tell how many
  // must go; the text written again is checked, since what the document
  // declares may move with the reports.
  for (int round = 0; round < 8; ++round) {
    const Shape_t shape = ScanShape(text);
    if (RefusalOf(text.size(), shape).empty()) return;
    if (errors.size() <= 1 || shape.children.size() != errors.size()) break;
    std::size_t bytes = text.size(), elements = shape.elements, drop = 0;
    while (drop + 1 < errors.size() && (bytes > kMaxLogBytes || elements > kMaxLogElements || drop == 0)) {
      const Shape_t::Child_t& child = shape.children[drop++];
      bytes -= std::min(bytes, child.end - child.begin);
      elements -= std::min(elements, child.elements);
    }
    errors.erase(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(drop));
    text = GetText();
  }
  // The newest report alone is too large: its files give way, largest first,
  // each named in its place, then its texts are cut. What a file takes in the
  // text is known from its size, so the log is written again once a round.
  ae1::Error_t& newest = errors.back();
  for (int round = 0; round < 8 && !RefusalOf(text.size(), ScanShape(text)).empty(); ++round) {
    if (!newest.exception.extra.IsSet()) break;
    ae1::Extra_t& extra = newest.exception.extra.Get();
    std::size_t excess = text.size() > kMaxLogBytes ? text.size() - kMaxLogBytes : 1;
    bool dropped = false;
    while (excess > 0) {
      // Where the largest file is: its element and its place there.
      std::size_t where = extra.elements.size(), which = 0, largest = 0;
      for (std::size_t n = 0; n < extra.elements.size(); ++n)
        if (const auto* binary = dynamic_cast<const bf1::BinaryFile_t*>(extra.elements[n].Get()))
          for (std::size_t f = 0; f < binary->files.Get().size(); ++f)
            if (where == extra.elements.size() || binary->files.Get()[f].binary.Get().size() > largest)
              where = n, which = f, largest = binary->files.Get()[f].binary.Get().size();
      if (where == extra.elements.size()) break;
      const auto& binary = dynamic_cast<const bf1::BinaryFile_t&>(*extra.elements[where].Get());
      std::vector<bf1::File_t> files = binary.files.Get();
      const std::wstring name = files[which].fileName.IsSet() ? files[which].fileName.Get().Get() : std::wstring();
      files.erase(files.begin() + static_cast<std::ptrdiff_t>(which));
      extra.elements[where] = xml::WildcardPtr_t(new bf1::BinaryFile_t(std::move(files)));
      extra.texts.push_back(L"\nThe attached file " + name +
                            L" was left out to keep the error log within what it may hold.");
      dropped = true;
      // base64: four characters for three bytes, a line break every 76.
      const std::size_t saved = (largest + 2) / 3 * 4 + largest / 57 * 2;
      excess -= std::min(excess, saved);
    }
    if (!dropped) {
      bool cut = false;
      for (std::wstring& piece : extra.texts)
        if (piece.size() > kMaxKeptText) {
          piece.resize(kMaxKeptText);
          piece += L"\n(The rest of this text was left out to keep the error log within what it may hold.)";
          cut = true;
        }
      if (!cut) break;
    }
    text = GetText();
  }
}

void LogFile_t::Save() {
  if (m_report) Save(GetText());
}

void LogFile_t::Save(const std::string& text) {
  // A new file beside the log takes its name only when complete, so a failed
  // write never costs the reports already logged.
  const std::string path = glo::ToUtf8(m_path);
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temp.c_str());
    ThrowFileError(__FILE__, __LINE__, m_path, written ? EIO : writeError);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    ThrowFileError(__FILE__, __LINE__, m_path, error);
  }
  m_open = true;
  m_dirty = false;
}

void LogFile_t::Delete() {
  m_report.reset();
  DeleteLogFile();
  m_dirty = false;
}

void LogFile_t::DeleteLogFile() noexcept {
  if (!m_open) return;
  m_open = false;
  try {
    ::unlink(glo::ToUtf8(m_path).c_str());
  } catch (...) {
  }
}

LogFile_t::~LogFile_t() {
  try {
    if (m_dirty) Save();
  } catch (...) {
    // The reports stay in the file as the last good save left it.
  }
  m_report.reset();
  try {
    if (m_open) {
      struct stat st {};
      const std::string path = glo::ToUtf8(m_path);
      if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(path.c_str());
      m_open = false;
    }
  } catch (...) {
  }
  m_dirty = false;
  if (m_lockFd >= 0) ::close(m_lockFd);
}

}  // namespace err
