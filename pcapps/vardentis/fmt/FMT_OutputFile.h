#pragma once
// The file a formatter writes: collected in memory and written to a
// temporary file in the target's folder in large blocks, then checked and
// renamed over the target by Commit. Until then, and after any failure or
// without Commit, an existing target stays as it was.

#include <memory>
#include <string>

namespace win {
class PendingFile_t;
}

namespace fmt {

class OutputFile_t {
 public:
  // The name is the given one, with the extension appended when asked.
  // A target that cannot be written (an existing read-only file, a folder,
  // a folder that does not exist or cannot be written) raises
  // fmt::NoAccess_t with that name.
  OutputFile_t(const std::wstring& name, bool appendExtension, const std::wstring& extension);
  ~OutputFile_t();
  OutputFile_t(const OutputFile_t&) = delete;
  OutputFile_t& operator=(const OutputFile_t&) = delete;

  const std::wstring& GetName() const { return m_name; }
  // Appends bytes; full blocks go to the temporary file (a write failure
  // raises win::FileError_t naming the target).
  std::string& Buffer() { return m_buffer; }
  void Write(const std::string& bytes) { m_buffer += bytes; MaybeFlush(); }
  void MaybeFlush() {
    if (m_buffer.size() >= kBlock) Flush();
  }
  // Writes the rest, makes it durable and replaces the target; failures
  // raise win::FileError_t naming the target, which stays as it was.
  void Commit();

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  void Flush();

  std::wstring m_name;
  std::unique_ptr<win::PendingFile_t> m_file;
  std::string m_buffer;
};

}  // namespace fmt
