#pragma once
// Dump files for failed checks, structured exceptions and fatal signals.
// The format is our own text format (impl/WIN_DumpWriter.h); files are made
// with mode 0600 in the per-user application temporary folder.

#include <string>

#include "win/WIN_StructuredException.h"

namespace win {

class AppMetaData_t;

class MiniDump_t {
 public:
  // A dump of the process without fault information.
  MiniDump_t();
  // A dump with the fault's information (null allowed).
  explicit MiniDump_t(const ExceptionPointers_t* pointers);

  // Writes (replaces) the dump file; any failure leaves IsWritten false and
  // reports nothing.
  void Write(const ExceptionPointers_t* pointers);

  bool IsWritten() const { return m_written; }
  const std::wstring& GetPath() const { return m_path; }

 private:
  bool m_written = false;
  std::wstring m_path;
};

// The application temporary folder + the dump file name of this build.
std::wstring GetMiniDumpPath();
// The dump file name of a build: product, account, date, type and revision
// or version text joined by "_", ".dmp", and " \"*/:<>?\\|" replaced by "-".
std::wstring GetMiniDumpFileName(const AppMetaData_t& metaData);

}  // namespace win
