#include "xml/XML_Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <xercesc/dom/DOMLSInput.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/XMLException.hpp>

#include "glo/GLO_StringConv.h"
#include "xml/XML_Exception.h"
#include "win/WIN_CustomResource.h"
#include "win/WIN_PathSave.h"
#include "xml/impl/XML_Text.h"
#include "xml/impl/XML_XercesErrors.h"

namespace xml {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// Reads a local file through its descriptor. A read error ends the data, so
// the parser reports the document as cut short.
class FdInputStream_t : public xc::BinInputStream {
 public:
  explicit FdInputStream_t(int fd) : m_fd(fd) {}
  ~FdInputStream_t() override { ::close(m_fd); }
  XMLFilePos curPos() const override { return m_pos; }
  XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
    for (;;) {
      const ssize_t n = ::read(m_fd, toFill, maxToRead);
      if (n >= 0) {
        m_pos += static_cast<XMLFilePos>(n);
        return static_cast<XMLSize_t>(n);
      }
      if (errno != EINTR) return 0;
    }
  }
  const XMLCh* getContentType() const override { return nullptr; }

 private:
  int m_fd;
  XMLFilePos m_pos = 0;
};

// A local file named by the program's wide path (UTF-8 on disk). Only regular
// files are opened; anything else reads as a document that cannot be opened,
// which the parser reports with the path.
class FileInputSource_t : public xc::InputSource {
 public:
  explicit FileInputSource_t(const std::wstring& path) : m_path(glo::ToUtf8(path)) {
    setSystemId(impl::XStr_t(path));
  }
  xc::BinInputStream* makeStream() const override {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    // Regular files never block; the flag only kept the open from waiting on a FIFO.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return new FdInputStream_t(fd);
  }

 private:
  std::string m_path;
};

// The bytes of a custom resource of the program (a missing or empty one
// raises win::Error_t).
std::string ResourceBytes(std::int32_t resourceId, const std::wstring& resourceType) {
  const win::CustomResource_t resource =
      win::LoadCustomResource(static_cast<std::uint16_t>(resourceId), resourceType);
  return std::string(reinterpret_cast<const char*>(resource.data), resource.size);
}

const XMLCh kStringStreamId[] = {u'S', u't', u'r', u'i', u'n', u'g', u' ',
                                 u'S', u't', u'r', u'e', u'a', u'm', 0};

}  // namespace

// ---------------------------------------------------------------------------
IStream_t::IStream_t(const SchemaMap_t& registry) : m_registry(registry) {}

IStream_t::~IStream_t() = default;

void IStream_t::AddSchemaLocations(const SchemaMap_t& registry) {
  for (const auto& entry : registry) m_registry.insert(entry);
}

// ---------------------------------------------------------------------------
IFileStream_t::IFileStream_t(const std::wstring& path, const SchemaMap_t& registry)
    : IStream_t(registry) {
  try {
    m_input = new xc::Wrapper4InputSource(new FileInputSource_t(path), true);
  } catch (const xc::XMLException& e) {
    impl::ThrowXmlException(e, __FILE__, __LINE__);
  }
}

IFileStream_t::~IFileStream_t() { delete m_input; }

// ---------------------------------------------------------------------------
IStringStream_t::IStringStream_t(const std::string& bytes, const SchemaMap_t& registry)
    : IStream_t(registry), m_bytes(bytes) {
  MakeInput(kStringStreamId);
}

IStringStream_t::IStringStream_t(std::string bytes, const std::wstring& systemId, const SchemaMap_t& registry)
    : IStream_t(registry), m_bytes(std::move(bytes)) {
  MakeInput(impl::XStr_t(systemId));
}

void IStringStream_t::MakeInput(const XMLCh* systemId) {
  try {
    auto* source = new xc::MemBufInputSource(reinterpret_cast<const XMLByte*>(m_bytes.data()),
                                             m_bytes.size(), systemId, false);
    // The parser reads the text where it lies, which outlives every parse of
    // this stream, rather than a copy of it made at each parse.
    source->setCopyBufToStream(false);
    m_input = new xc::Wrapper4InputSource(source, true);
  } catch (const xc::XMLException& e) {
    impl::ThrowXmlException(e, __FILE__, __LINE__);
  }
}

IStringStream_t::~IStringStream_t() { delete m_input; }

// ---------------------------------------------------------------------------
IResourceStream_t::IResourceStream_t(std::int32_t resourceId, const std::wstring& resourceType)
    : IStringStream_t(ResourceBytes(resourceId, resourceType)) {}

// ---------------------------------------------------------------------------
OStream_t::OStream_t() = default;
OStream_t::~OStream_t() = default;

// ---------------------------------------------------------------------------
OStringStream_t::OStringStream_t() {
  try {
    m_target = new xc::MemBufFormatTarget(1023);
  } catch (const xc::XMLException& e) {
    impl::ThrowXmlException(e, __FILE__, __LINE__);
  }
}

OStringStream_t::~OStringStream_t() { delete m_target; }

xc::XMLFormatTarget* OStringStream_t::GetFormatTarget() {
  glo::Assert(m_target != nullptr, __FILE__, __LINE__);
  return m_target;
}

std::string OStringStream_t::GetString() const {
  const auto* target = static_cast<const xc::MemBufFormatTarget*>(m_target);
  return std::string(reinterpret_cast<const char*>(target->getRawBuffer()), target->getLen());
}

}  // namespace xml

// ---------------------------------------------------------------------------
// The file output: a temporary file beside the target, renamed over it by
// Commit. Write errors are kept and raised by Commit, so a document the disk
// did not take is never reported as saved.
namespace xml {

namespace {

// "Exception message is: " + what + path, as the parser library's own file
// targets said; the system's text goes into the detail.
[[noreturn]] void ThrowFileError(const char* sourceFile, unsigned line, const wchar_t* what,
                                 const std::wstring& path, const std::string& detail) {
  throw Exception_t(sourceFile, line, L"Exception message is: " + std::wstring(what) + path, detail);
}

}  // namespace

struct OFileStream_t::Target_t : public xc::XMLFormatTarget {
  explicit Target_t(const std::wstring& target) : path(target), file(target) {}

  void writeChars(const XMLByte* const bytes, const XMLSize_t count, xc::XMLFormatter*) override {
    buffer.append(reinterpret_cast<const char*>(bytes), count);
    if (buffer.size() >= 65536) flush();
  }
  void flush() override {
    std::size_t done = 0;
    while (error == 0 && done < buffer.size()) {
      const ssize_t n = ::write(file.GetFd(), buffer.data() + done, buffer.size() - done);
      if (n < 0) {
        if (errno != EINTR) error = errno;
      } else {
        done += static_cast<std::size_t>(n);
      }
    }
    buffer.clear();
  }

  std::wstring path;
  win::PendingFile_t file;
  int error = 0;  // errno of the first failed write
  std::string buffer;
};

OFileStream_t::OFileStream_t(const std::wstring& path) {
  try {
    m_target = std::make_unique<Target_t>(path);
  } catch (const glo::Exception_t& e) {
    ThrowFileError(__FILE__, __LINE__, L"Could not open file: ", path, e.what());
  }
}

OFileStream_t::~OFileStream_t() = default;

xc::XMLFormatTarget* OFileStream_t::GetFormatTarget() {
  glo::Assert(m_target != nullptr, __FILE__, __LINE__);
  return m_target.get();
}

void OFileStream_t::Commit() {
  glo::Assert(m_target != nullptr, __FILE__, __LINE__);
  Target_t& target = *m_target;
  target.flush();
  if (target.error != 0) {
    target.file.Discard();
    ThrowFileError(__FILE__, __LINE__, L"Could not write to file: ", target.path, std::strerror(target.error));
  }
  try {
    target.file.Commit(true);
  } catch (const glo::Exception_t& e) {
    ThrowFileError(__FILE__, __LINE__, L"Could not write to file: ", target.path, e.what());
  }
}

}  // namespace xml
