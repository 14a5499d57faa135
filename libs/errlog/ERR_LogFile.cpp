#include "errlog/ERR_LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <chrono>
#include <ctime>
#include <mutex>
#include <string_view>
#include <thread>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "vdres/CustomResources_errlog.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"
#include "xml/impl/XML_HugePages.h"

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

// What a cheap pass over the text sees of a document: every measure the
// reader bounds (its elements, the longest text, the most attributes on one
// element, the deepest nesting), and where each child of the root element
// starts and ends with those measures of its own, so the writer knows which
// report breaks a bound and what dropping the oldest saves without writing
// the log again.
struct Measures_t {
  std::size_t longestText = 0, longestValue = 0, mostAttributes = 0, deepest = 0;
  void Take(const Measures_t& other) {
    longestText = std::max(longestText, other.longestText);
    longestValue = std::max(longestValue, other.longestValue);
    mostAttributes = std::max(mostAttributes, other.mostAttributes);
    deepest = std::max(deepest, other.deepest);
  }
  // Past a bound that concerns one piece of content, not the log's size.
  bool PastContentBounds() const {
    return longestText > xml::kMaxValueChars || longestValue > xml::kMaxValueChars ||
           mostAttributes > xml::kMaxAttributes || deepest > xml::kMaxElementDepth;
  }
};

struct Shape_t : Measures_t {
  // Nodes of content of other formats in reports' Extra elements, as the
  // reader counts them against its budget (xml::IStream_t::kMaxKeptNodes):
  // each element, text, CDATA section, comment and processing instruction.
  // An element taken for another format's is counted too, which only
  // leaves out more than it need.
  std::size_t elements = 0, foreignNodes = 0;
  struct Child_t : Measures_t {
    std::size_t begin = 0, end = 0, elements = 0, foreignNodes = 0;
  };
  std::vector<Child_t> children;
};

// The UTF-16 units of UTF-8 bytes: one for each byte that begins a
// character, two for one past the Basic Multilingual Plane. No branches, so
// the compiler takes many bytes a step: most of a log is such runs.
std::size_t Utf16Units(const char* begin, const char* end) {
  std::size_t units = 0;
  for (const char* p = begin; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    units += static_cast<std::size_t>((c & 0xC0) != 0x80) + static_cast<std::size_t>(c >= 0xF0);
  }
  return units;
}

// The characters the parser counts in [at, end): UTF-16 units, a reference
// as the character it stands for, CR LF as the one line feed it becomes.
// The runs between references and carriage returns are counted whole.
std::size_t ParsedLength(const std::string& text, std::size_t at, std::size_t end, bool references) {
  std::size_t units = 0;
  const char* data = text.data();
  // The next of each, looked for again only once passed: a text of many of
  // one and none of the other is not searched to its end at each.
  const auto next = [&](char c, std::size_t from) {
    const void* found = std::memchr(data + from, c, end - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : end;
  };
  std::size_t ampAt = references ? next('&', at) : end;
  std::size_t crAt = next('\r', at);
  while (at < end) {
    if (references && ampAt < at) ampAt = next('&', at);
    if (crAt < at) crAt = next('\r', at);
    const std::size_t stop = std::min(ampAt, crAt);
    units += Utf16Units(data + at, data + stop);
    at = stop;
    if (at == end) break;
    if (at == crAt) {
      // CR LF counts as its line feed; a lone CR as itself.
      if (!(at + 1 < end && text[at + 1] == '\n')) ++units;
      ++at;
      continue;
    }
    const std::size_t semicolon = text.find(';', at);
    if (semicolon != std::string::npos && semicolon < end && semicolon - at <= 12) {
      // A character past the Basic Multilingual Plane takes two units.
      std::uint32_t value = 0;
      if (text[at + 1] == '#') {
        const bool hex = text[at + 2] == 'x';
        for (std::size_t d = at + (hex ? 3 : 2); d < semicolon; ++d) {
          const char digit = text[d];
          const std::uint32_t v = digit >= '0' && digit <= '9'   ? std::uint32_t(digit - '0')
                                  : digit >= 'a' && digit <= 'f' ? std::uint32_t(digit - 'a' + 10)
                                  : digit >= 'A' && digit <= 'F' ? std::uint32_t(digit - 'A' + 10)
                                                                 : 0;
          value = value * (hex ? 16 : 10) + v;
        }
      }
      units += value > 0xFFFF ? 2 : 1;
      at = semicolon + 1;
      continue;
    }
    ++units;  // an ampersand that starts no reference
    ++at;
  }
  return units;
}

// Markup only: comments, CDATA sections, processing instructions and
// declarations are stepped over whole, and a '<' stands for nothing else in
// well-formed text. A text runs from one tag, comment or processing
// instruction to the next, CDATA sections included, as the parser counts it.
// Each step moves on, so the pass ends on any text.
Shape_t ScanShape(const std::string& text) {
  Shape_t shape;
  std::size_t depth = 0;
  std::size_t at = 0;
  // The pieces of the text being read (its runs of text and CDATA
  // sections) and their bytes: a text of no more bytes than the bound is
  // within it (no character takes fewer bytes than UTF-16 units, and
  // references and line ends only shrink), so only a longer one is counted
  // as the parser counts it.
  struct Piece_t {
    std::size_t at, end;
    bool references;
  };
  std::vector<Piece_t> pieces;
  std::size_t runBytes = 0;
  const auto addPiece = [&](std::size_t from, std::size_t to, bool references) {
    if (to <= from) return;
    pieces.push_back({from, to, references});
    runBytes += to - from;
  };
  const auto lengthOf = [&](std::size_t from, std::size_t to, bool references) {
    return to - from <= xml::kMaxValueChars ? to - from : ParsedLength(text, from, to, references);
  };
  // Report, exception, Extra: the children of an Extra other than the
  // attached files are content of other formats, all that is in them too.
  constexpr std::size_t kExtraDepth = 4;
  static const std::string kFilesNamespace = glo::ToUtf8(bf1::kNamespace);
  bool inExtra = false, inForeign = false, foreignText = false;
  auto child = [&]() -> Measures_t* {
    return depth >= 2 && !shape.children.empty() ? &shape.children.back() : nullptr;
  };
  auto foreignNode = [&] {
    ++shape.foreignNodes;
    if (!shape.children.empty()) ++shape.children.back().foreignNodes;
  };
  // A text of other content ends at the next markup.
  auto endForeignText = [&] {
    if (inForeign && foreignText) foreignNode();
    foreignText = false;
  };
  auto endRun = [&] {
    Measures_t m;
    if (runBytes <= xml::kMaxValueChars) {
      m.longestText = runBytes;
    } else {
      for (const Piece_t& piece : pieces) m.longestText += ParsedLength(text, piece.at, piece.end, piece.references);
    }
    shape.Take(m);
    if (Measures_t* c = child()) c->Take(m);
    pieces.clear();
    runBytes = 0;
  };
  auto skipPast = [&](const char* end) {
    const std::size_t found = text.find(end, at);
    at = found == std::string::npos ? text.size() : found + std::strlen(end);
  };
  for (;;) {
    const std::size_t begin = text.find('<', at);
    const std::size_t textEnd = begin == std::string::npos ? text.size() : begin;
    addPiece(at, textEnd, true);
    foreignText = foreignText || textEnd > at;
    if (begin == std::string::npos) break;
    at = begin;
    endForeignText();
    // The character after '<' tells the markup apart: most tags are an
    // element's, and a log holds hundreds of thousands of them.
    const char kind = at + 1 < text.size() ? text[at + 1] : '\0';
    if (kind == '!' && text.compare(at, 4, "<!--") == 0) {
      skipPast("-->");
      endRun();
      if (inForeign) foreignNode();
      continue;
    }
    if (kind == '!' && text.compare(at, 9, "<![CDATA[") == 0) {
      const std::size_t found = text.find("]]>", at + 9);
      const std::size_t stop = found == std::string::npos ? text.size() : found;
      addPiece(at + 9, stop, false);
      at = found == std::string::npos ? text.size() : found + 3;
      if (inForeign) foreignNode();
      continue;
    }
    if (kind == '?') {
      skipPast("?>");
      endRun();
      if (inForeign) foreignNode();
      continue;
    }
    const bool closing = kind == '/';
    const bool declaration = kind == '!';
    // The tag's end, past quoted attribute values, which are counted as the
    // parser counts them, as are the attributes themselves.
    char quote = 0;
    std::size_t valueBegin = 0;
    Measures_t tag;
    std::size_t end = at + 1;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (quote) {
        if (c == quote) {
          quote = 0;
          tag.longestValue = std::max(tag.longestValue, lengthOf(valueBegin, end, true));
        }
      } else if (c == '"' || c == '\'') {
        quote = c;
        valueBegin = end + 1;
      } else if (c == '=') {
        ++tag.mostAttributes;
      } else if (c == '>') {
        break;
      }
    }
    at = end < text.size() ? end + 1 : text.size();
    if (declaration) continue;
    endRun();
    if (closing) {
      if (depth > 0 && --depth == 1 && !shape.children.empty()) shape.children.back().end = at;
      if (depth == kExtraDepth) inForeign = false;
      if (depth < kExtraDepth) inExtra = false;
      continue;
    }
    ++shape.elements;
    if (inForeign) {
      foreignNode();
    } else if (depth == kExtraDepth - 1 || (depth == kExtraDepth && inExtra)) {
      // The element's name and, for an attached files' element, whether it
      // declares that format's namespace for its prefix itself, as the
      // writer writes it.
      const std::string_view tagText(text.data() + begin, end - begin);
      const std::string_view name = tagText.substr(1, tagText.find_first_of(" \t\r\n/>", 1) - 1);
      const std::size_t colon = name.find(':');
      const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
      if (depth == kExtraDepth - 1) {
        inExtra = local == "Extra";
      } else {
        const std::string declaration =
            (colon == std::string_view::npos ? std::string(" xmlns=\"")
                                             : " xmlns:" + std::string(name.substr(0, colon)) + "=\"") +
            kFilesNamespace + "\"";
        inForeign = !(local == "BinaryFile" && tagText.find(declaration) != std::string_view::npos);
        if (inForeign) foreignNode();
        // One that closes itself holds nothing more.
        if (inForeign && tagText.back() == '/') inForeign = false;
      }
    }
    tag.deepest = depth + 1;
    const bool empty = end < text.size() && end > begin && text[end - 1] == '/';
    if (depth == 1) {
      shape.children.emplace_back();
      shape.children.back().begin = begin;
      shape.children.back().end = empty ? at : text.size();
    }
    shape.Take(tag);
    if (depth >= 1 && !shape.children.empty()) {
      ++shape.children.back().elements;
      shape.children.back().Take(tag);
    }
    if (!empty) ++depth;
  }
  endRun();
  return shape;
}

// Why the reader would refuse a document of this shape; empty when it takes
// it. The bounds in the order the reason names the first one passed.
std::wstring RefusalOf(std::size_t bytes, const Shape_t& shape) {
  struct Bound_t {
    std::size_t found, bound;
    const wchar_t *what, *unit, *whose;
  };
  const Bound_t bounds[] = {
      {bytes, kMaxLogBytes, L"it holds ", L" bytes", L" an error log may hold"},
      {shape.elements, kMaxLogElements, L"it holds ", L" elements", L" an error log may hold"},
      {shape.children.size(), kMaxReports, L"it holds ", L" reports", L" an error log may hold"},
      {shape.longestText, xml::kMaxValueChars, L"one of its texts holds ", L" characters", L" a text may hold"},
      {shape.longestValue, xml::kMaxValueChars, L"one of its attribute values holds ", L" characters",
       L" a value may hold"},
      {shape.mostAttributes, xml::kMaxAttributes, L"one of its elements has ", L" attributes", L" an element may have"},
      {shape.deepest, xml::kMaxElementDepth, L"its elements are nested ", L" deep", L" a document may nest"},
  };
  for (const Bound_t& b : bounds)
    if (b.found > b.bound)
      return b.what + std::to_wstring(b.found) + b.unit + L", more than the " + std::to_wstring(b.bound) + b.whose;
  return {};
}

// Completes "could not be read, because ...".
std::wstring NotAPlainFile(mode_t mode) {
  const wchar_t* kind = S_ISDIR(mode)    ? L"a folder"
                        : S_ISLNK(mode)  ? L"a symbolic link"
                        : S_ISFIFO(mode) ? L"a named pipe"
                        : S_ISSOCK(mode) ? L"a socket"
                                         : L"a device";
  return std::wstring(L"it is ") + kind + L", not a plain file";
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


// The notes the writer adds to a report, each a line of its own.
constexpr const wchar_t* kToKeep = L" was left out to keep the error log within what it may hold.";
constexpr const wchar_t* kRestLeftOut = L"\n(The rest of this text was left out to keep the error log within what it may hold.)";
constexpr const wchar_t* kSetAsideStart = L"\nThe error log ";
constexpr const wchar_t* kSetAsideWhy = L"\ncould not be read, because ";
constexpr const wchar_t* kSetAsideEnd = L"\nand a new log was begun.";

std::wstring ForeignLeftOut(std::size_t count) {
  return L"\n" + std::to_wstring(count) + L" elements of other formats were left out of this report to keep the error log within what it may hold.";
}

bool IsNonFatal(const ae1::Error_t& error) {
  return error.userDescription.IsSet() && error.userDescription.Get().Get() == kNonFatalDescription;
}

void AppendText(ae1::Error_t& error, const std::wstring& text) {
  ae1::Exception_t& exception = error.exception;
  if (!exception.extra.IsSet()) exception.extra.Set(ae1::Extra_t());
  exception.extra.Get().texts.push_back(text);
}

// Every text a report holds, handed to `change` to be changed in place.
// Attached files may be shared with the record they came from, so one
// whose texts change is replaced, never changed.
template <class Change_t>
void ForEachText(ae1::Error_t& error, Change_t change) {
  auto optional = [&](auto& member) {
    if (member.IsSet()) change(member.Get().Get());
  };
  ae1::Exception_t& exception = error.exception;
  optional(exception.subId);
  change(exception.sourceCodeLocation.sourceFileName.Get());
  if (exception.extra.IsSet()) {
    ae1::Extra_t& extra = exception.extra.Get();
    for (std::wstring& piece : extra.texts) change(piece);
    for (xml::WildcardPtr_t& element : extra.elements) {
      const auto* binary = dynamic_cast<const bf1::BinaryFile_t*>(element.Get());
      if (binary == nullptr) continue;
      std::vector<bf1::File_t> files = binary->files.Get();
      bool changed = false;
      for (bf1::File_t& file : files)
        for (auto* member : {&file.fileName, &file.description}) {
          if (!member->IsSet()) continue;
          const std::wstring before = member->Get().Get();
          change(member->Get().Get());
          changed = changed || member->Get().Get() != before;
        }
      if (!changed) continue;
      auto* replaced = new bf1::BinaryFile_t(std::move(files));
      replaced->extensions = binary->extensions;
      element = xml::WildcardPtr_t(replaced);
    }
  }
  ae1::Application_t& application = error.application;
  for (std::wstring* text : {&application.name.Get(), &application.build.type.Get(), &application.build.time.Get(),
                             &application.build.builder.Get(), &application.partNumber.Get(),
                             &error.computer.operatingSystem.Get(), &error.computer.processor.Get()})
    change(*text);
  optional(error.userEmail);
  optional(error.userDescription);
}

// XML 1.0 holds no other characters (its production Char).
bool IsXmlCharacter(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD) ||
         (u >= 0x10000 && u <= 0x10FFFF);
}

// Each character XML cannot hold becomes its code, "[U+0001]", which the
// reader gives back as it stands; the count replaced.
std::size_t ReplaceUnwritable(std::wstring& text) {
  if (std::all_of(text.begin(), text.end(), IsXmlCharacter)) return 0;
  std::wstring written;
  std::size_t replaced = 0;
  for (const wchar_t c : text) {
    if (IsXmlCharacter(c)) {
      written += c;
      continue;
    }
    wchar_t code[24];
    std::swprintf(code, 24, L"[U+%04X]", static_cast<unsigned>(static_cast<std::uint32_t>(c)));
    written += code;
    ++replaced;
  }
  text = std::move(written);
  return replaced;
}

// A report the writer can write, said in it when anything had to change.
void MakeWritable(ae1::Error_t& error) {
  std::size_t replaced = 0;
  ForEachText(error, [&](std::wstring& text) { replaced += ReplaceUnwritable(text); });
  if (replaced > 0)
    AppendText(error, L"\n" + std::to_wstring(replaced) +
                          L" characters of this report that an error log cannot hold were written as their "
                          L"code, [U+0001] for the character U+0001.");
}

// Every text of the report longer than the log keeps is cut, the cut said
// in the text; false when none was (a text once cut is not cut again).
bool CutLongTexts(ae1::Error_t& error) {
  bool cut = false;
  const std::size_t keep = LogFile_t::kMaxKeptText;
  ForEachText(error, [&](std::wstring& text) {
    if (text.size() <= keep + std::wcslen(kRestLeftOut)) return;
    text.resize(keep);
    text += kRestLeftOut;
    cut = true;
  });
  return cut;
}

// Leaves out the content of other formats the report carries (which only
// a log read back brings); the count of elements left out.
std::size_t LeaveOutForeign(ae1::Error_t& error) {
  if (!error.exception.extra.IsSet()) return 0;
  ae1::Extra_t& extra = error.exception.extra.Get();
  std::size_t count = 0;
  xml::WildcardVector_t kept;
  for (xml::WildcardPtr_t& element : extra.elements) {
    const auto* binary = dynamic_cast<const bf1::BinaryFile_t*>(element.Get());
    if (binary == nullptr) {
      ++count;
      continue;
    }
    bool extended = binary->extensions.IsSet();
    std::vector<bf1::File_t> files = binary->files.Get();
    for (bf1::File_t& file : files) {
      if (!file.extensions.IsSet()) continue;
      file.extensions.Reset();
      extended = true;
      ++count;
    }
    if (binary->extensions.IsSet()) ++count;
    kept.push_back(extended ? xml::WildcardPtr_t(new bf1::BinaryFile_t(std::move(files))) : element);
  }
  extra.elements = std::move(kept);
  return count;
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
    // Something else in the log's place (a folder, a link, a pipe) is moved
    // aside like an unreadable log, never followed, waited on or left to
    // fail every report; a read-only log is made writable again.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      SetAside(NotAPlainFile(st.st_mode));
      return;
    }
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
    // Without waiting: a pipe put there after the look above would
    // otherwise hold the open until a writer came.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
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
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowFileError(__FILE__, __LINE__, m_path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    ThrowFileError(__FILE__, __LINE__, m_path, error);
  }
  if (S_ISREG(st.st_mode) && st.st_size == 0) {
    ::close(fd);
    return;
  }
  if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > kMaxLogBytes) {
    ::close(fd);
    SetAside(!S_ISREG(st.st_mode) ? NotAPlainFile(st.st_mode)
                                  : RefusalOf(static_cast<std::size_t>(st.st_size), Shape_t()));
    return;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  xml::impl::PreferHugePages(text.data(), text.capacity());
  text.resize(static_cast<std::size_t>(st.st_size));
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
    // Every report's time is read from its fields: the zone is asked once
    // for the log, not three times for each report.
    const glo::LocalOffsetScope_t localOffsets;
    if (bf1::LogStream_t::CanTakeFiles(text)) {
      // The attached files' texts go straight to their bindings, not
      // through the tree.
      root = bf1::LogStream_t::Read(std::move(text), L"String Stream", ae1::GetLogSchemas());
    } else {
      xml::IStringStream_t in(std::move(text), L"String Stream", ae1::GetLogSchemas());
      root.Read(in);
    }
  } catch (const xml::Exception_t& e) {
    SetAside(L"it is not a valid error log: " + e.GetMessage());
    return;
  } catch (const glo::Assert_t&) {
    // Valid against the schemas but not bindable: as unreadable as a bad one.
    SetAside(L"its reports cannot be read back");
    return;
  }
  auto* report = dynamic_cast<ae1::ErrorReport_t*>(root.Get());
  if (report == nullptr) {
    SetAside(L"it holds another document than an error log");
    return;
  }
  // The root read is this object's alone.
  m_report = std::make_unique<ae1::ErrorReport_t>(std::move(*report));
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
  m_setAsideNote = kSetAsideStart + m_path + kSetAsideWhy + why + L";\nit was kept as " + m_setAside + kSetAsideEnd;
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
  ae1::Error_t added = entry.GetError();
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
  // The user learns of a log set aside from the report that follows it; a
  // report nobody is shown passes what it told on to the next one shown.
  std::vector<std::wstring> notes;
  if (!m_setAsideNote.empty()) notes.push_back(m_setAsideNote);
  if (!IsNonFatal(added))
    for (std::size_t n = errors.size(); n > 0 && IsNonFatal(errors[n - 1]); --n)
      for (const std::wstring& note : SetAsideNotesIn(errors[n - 1])) notes.insert(notes.begin(), note);
  for (const std::wstring& note : notes) AppendText(added, note);
  m_setAsideNote.clear();
  MakeWritable(added);
  errors.push_back(std::move(added));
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
  MakeWritable(errors.back());
  SetErrors(std::move(errors));
}

void LogFile_t::SetUserEmail(const std::wstring& address) {
  if (!m_report) return;
  std::wstring writable = address;
  ReplaceUnwritable(writable);
  for (ae1::Error_t& error : m_report->errors.Get()) error.userEmail.Set(ae1::Token_t(writable));
}

std::string LogFile_t::GetText() const {
  if (!m_report) return {};
  xml::OStringStream_t out;
  m_report->WriteDocument(out);
  return out.GetString();
}

void LogFile_t::SetErrors(std::vector<ae1::Error_t> errors) {
  glo::Assert(!errors.empty(), __FILE__, __LINE__);
  std::size_t gone = 0;
  if (errors.size() > kMaxReports) {
    gone = errors.size() - kMaxReports;
    errors.erase(errors.begin(), errors.end() - static_cast<std::ptrdiff_t>(kMaxReports));
  }
  m_report = std::make_unique<ae1::ErrorReport_t>(std::move(errors));
  m_dirty = true;
  std::string text = GetText();
  KeepWithinBounds(text, gone);
  Save(text);
}

std::vector<std::wstring> LogFile_t::SetAsideNotesIn(const ae1::Error_t& error) const {
  std::vector<std::wstring> notes;
  if (!error.exception.extra.IsSet()) return notes;
  std::wstring texts;
  for (const std::wstring& piece : error.exception.extra.Get().texts) texts += piece;
  const std::wstring begin = kSetAsideStart + m_path + kSetAsideWhy;
  for (std::size_t at = texts.find(begin); at != std::wstring::npos; at = texts.find(begin, at + 1)) {
    const std::size_t end = texts.find(kSetAsideEnd, at);
    if (end == std::wstring::npos) break;
    notes.push_back(texts.substr(at, end + std::wcslen(kSetAsideEnd) - at));
  }
  return notes;
}

namespace {

// What the writer left out of the newest report, said in it once the log
// fits: the files by name (the first few; a count of the rest) and how many
// older reports gave way.
struct Losses_t {
  static constexpr std::size_t kNamedFiles = 10;
  std::vector<std::wstring> files;
  std::size_t olderReports = 0;
  std::size_t foreign = 0;

  bool Empty() const { return files.empty() && olderReports == 0 && foreign == 0; }
  void AppendTo(std::vector<std::wstring>& texts) const {
    for (std::size_t n = 0; n < files.size() && n < kNamedFiles; ++n)
      texts.push_back(L"\nThe attached file " + files[n] + kToKeep);
    if (files.size() > kNamedFiles)
      texts.push_back(L"\n" + std::to_wstring(files.size() - kNamedFiles) + L" more attached files were left out to keep the error log within what it may hold.");
    if (foreign > 0) texts.push_back(ForeignLeftOut(foreign));
    if (olderReports > 0)
      texts.push_back(L"\nOlder reports that gave way to keep the error log within what it may hold: " +
                      std::to_wstring(olderReports) + L".");
  }
};

struct FileAt_t {
  std::size_t element = 0, file = 0;
  std::uintmax_t size = 0;
  std::size_t bytes = 0, elements = 0;
};

// Every attached file of the report, largest first (in the order attached
// among files of one size), with what leaving it out saves of the text.
std::vector<FileAt_t> FilesBySize(const ae1::Extra_t& extra) {
  std::vector<FileAt_t> files;
  for (std::size_t n = 0; n < extra.elements.size(); ++n)
    if (const auto* binary = dynamic_cast<const bf1::BinaryFile_t*>(extra.elements[n].Get()))
      for (std::size_t f = 0; f < binary->files.Get().size(); ++f) {
        const bf1::File_t& file = binary->files.Get()[f];
        FileAt_t at;
        at.element = n, at.file = f, at.size = file.binary.Get().size();
        // The markup of a file, its name and description in UTF-8 at the
        // least, and its File and Binary elements with one for each member.
        at.bytes = static_cast<std::size_t>(Base64TextLength(at.size)) + 40;
        at.elements = 2;
        if (file.fileName.IsSet()) at.bytes += file.fileName.Get().Get().size() + 21, ++at.elements;
        if (file.description.IsSet()) at.bytes += file.description.Get().Get().size() + 27, ++at.elements;
        if (file.extensions.IsSet()) ++at.elements;
        files.push_back(at);
      }
  std::stable_sort(files.begin(), files.end(), [](const FileAt_t& a, const FileAt_t& b) { return a.size > b.size; });
  return files;
}

bool LeaveOutFiles(ae1::Error_t& newest, std::size_t bytes, std::size_t elements, Losses_t& losses) {
  if (!newest.exception.extra.IsSet()) return false;
  ae1::Extra_t& extra = newest.exception.extra.Get();
  const std::vector<FileAt_t> files = FilesBySize(extra);
  if (files.empty()) return false;
  // Enough files that the log fits as estimated, and at least one.
  const std::size_t overBytes = bytes > kMaxLogBytes ? bytes - kMaxLogBytes : 0;
  const std::size_t overElements = elements > kMaxLogElements ? elements - kMaxLogElements : 0;
  std::size_t savedBytes = 0, savedElements = 0, count = 0;
  std::vector<std::vector<bool>> leave(extra.elements.size());
  while (count < files.size() && (count == 0 || savedBytes < overBytes || savedElements < overElements)) {
    const FileAt_t& at = files[count++];
    const auto& binary = dynamic_cast<const bf1::BinaryFile_t&>(*extra.elements[at.element].Get());
    const bf1::File_t& file = binary.files.Get()[at.file];
    const std::wstring name = file.fileName.IsSet() ? file.fileName.Get().Get() : std::wstring();
    // The note that names it costs what it says.
    const std::size_t note = losses.files.size() < Losses_t::kNamedFiles ? name.size() + 100 : 0;
    savedBytes += at.bytes > note ? at.bytes - note : 0;
    savedElements += at.elements;
    losses.files.push_back(name);
    if (leave[at.element].empty()) leave[at.element].resize(binary.files.Get().size());
    leave[at.element][at.file] = true;
  }
  for (std::size_t n = 0; n < extra.elements.size(); ++n) {
    if (leave[n].empty()) continue;
    const auto& binary = dynamic_cast<const bf1::BinaryFile_t&>(*extra.elements[n].Get());
    std::vector<bf1::File_t> kept;
    for (std::size_t f = 0; f < binary.files.Get().size(); ++f)
      if (!leave[n][f]) kept.push_back(binary.files.Get()[f]);
    auto* replaced = new bf1::BinaryFile_t(std::move(kept));
    replaced->extensions = binary.extensions;
    extra.elements[n] = xml::WildcardPtr_t(replaced);
  }
  return true;
}

}  // namespace

void LogFile_t::KeepWithinBounds(std::string& text, std::size_t olderGone) {
  std::vector<ae1::Error_t>& errors = m_report->errors.Get();
  Losses_t losses;
  losses.olderReports = olderGone;
  // The newest report's own texts; what was left out is said after them.
  const std::size_t ownTexts =
      errors.back().exception.extra.IsSet() ? errors.back().exception.extra.Get().texts.size() : 0;
  auto rewrite = [&] {
    if (!losses.Empty()) {
      ae1::Exception_t& exception = errors.back().exception;
      if (!exception.extra.IsSet()) exception.extra.Set(ae1::Extra_t());
      std::vector<std::wstring>& texts = exception.extra.Get().texts;
      texts.resize(ownTexts);
      losses.AppendTo(texts);
    }
    text = GetText();
  };
  if (olderGone > 0) rewrite();
  // Each round leaves out something for good, in this order: what breaks a
  // bound on one text or element (a long text is cut, then foreign content
  // goes, then an older report holding it); for the bounds of the whole log
  // the newest report's files, largest first, then the oldest reports, then
  // the newest one's long texts and foreign content. The text written again
  // is measured again, since what a report takes in it is only estimated.
  std::wstring refusal;
  for (int round = 0; round < 24; ++round) {
    const Shape_t shape = ScanShape(text);
    refusal = RefusalOf(text.size(), shape);
    // The reader's budget of other formats' content, which it counts as it
    // binds the reports rather than before.
    constexpr std::size_t kMaxForeign = xml::IStream_t::kMaxKeptNodes;
    const bool foreignPast = refusal.empty() && shape.foreignNodes > kMaxForeign;
    if (foreignPast)
      refusal = L"it holds " + std::to_wstring(shape.foreignNodes) + L" nodes of other formats, more than the " +
                std::to_wstring(kMaxForeign) + L" an error log may hold";
    if (refusal.empty()) return;
    const bool spans = shape.children.size() == errors.size();
    bool acted = false;
    if (foreignPast) {
      // The oldest reports' content of other formats first, as much as the
      // budget asks.
      std::size_t over = shape.foreignNodes - kMaxForeign;
      for (std::size_t n = 0; n < errors.size() && over > 0; ++n) {
        const std::size_t held = spans ? shape.children[n].foreignNodes : over;
        if (held == 0) continue;
        const std::size_t foreign = LeaveOutForeign(errors[n]);
        if (foreign == 0) continue;
        if (n + 1 == errors.size())
          losses.foreign += foreign;
        else
          AppendText(errors[n], ForeignLeftOut(foreign));
        over -= std::min(over, held);
        acted = true;
      }
    } else if (shape.PastContentBounds()) {
      std::vector<std::size_t> gone;
      for (std::size_t n = 0; n < errors.size(); ++n) {
        if (spans && !shape.children[n].PastContentBounds()) continue;
        const bool newest = n + 1 == errors.size();
        if (CutLongTexts(errors[n])) {
          acted = true;
        } else if (const std::size_t foreign = LeaveOutForeign(errors[n])) {
          if (newest)
            losses.foreign += foreign;
          else
            AppendText(errors[n], ForeignLeftOut(foreign));
          acted = true;
        } else if (!newest) {
          gone.push_back(n);
        }
      }
      for (auto n = gone.rbegin(); n != gone.rend(); ++n) errors.erase(errors.begin() + static_cast<std::ptrdiff_t>(*n));
      losses.olderReports += gone.size();
      acted = acted || !gone.empty();
    } else if (LeaveOutFiles(errors.back(), text.size(), shape.elements, losses)) {
      acted = true;
    } else if (errors.size() > 1) {
      std::size_t bytes = text.size(), elements = shape.elements, drop = 0;
      while (drop + 1 < errors.size() && (bytes > kMaxLogBytes || elements > kMaxLogElements || drop == 0)) {
        if (!spans) {
          ++drop;
          break;
        }
        const Shape_t::Child_t& child = shape.children[drop++];
        bytes -= std::min(bytes, child.end - child.begin);
        elements -= std::min(elements, child.elements);
      }
      errors.erase(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(drop));
      losses.olderReports += drop;
      acted = true;
    } else if (CutLongTexts(errors.back())) {
      acted = true;
    } else if (const std::size_t foreign = LeaveOutForeign(errors.back())) {
      losses.foreign += foreign;
      acted = true;
    }
    if (!acted) break;
    rewrite();
  }
  // Never a log the next start would set aside: the report is not logged.
  throw glo::Exception_t(__FILE__, __LINE__, L"The report could not be kept within what the error log " + m_path +
                                                 L" may hold, because " + refusal + L".");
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
