#pragma once
// The failures of writing and extracting zip archives.

#include <string>

#include "glo/GLO_Exception.h"

namespace zip {

// A listed file disappeared between the checks and its turn; the message is
// its path. Base of every zip failure.
class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

// A failure concerning a file or folder, whose path it keeps (and says).
class FileException_t : public Exception_t {
 public:
  FileException_t(const char* sourceFile, unsigned line, const std::wstring& path)
      : Exception_t(sourceFile, line, path), m_path(path) {}
  const std::wstring& GetPath() const { return m_path; }

 private:
  std::wstring m_path;
};

#define VD_ZIP_FILE_EXCEPTION(Name)                                                                     \
  class Name : public FileException_t {                                                                 \
   public:                                                                                              \
    Name(const char* sourceFile, unsigned line, const std::wstring& path) : FileException_t(sourceFile, line, path) {} \
  }

// A source file is a folder, or missing (without skipMissing).
VD_ZIP_FILE_EXCEPTION(InvalidFileException_t);
// Writing: the archive path is a folder or its folder is missing; reading:
// the archive is missing.
VD_ZIP_FILE_EXCEPTION(InvalidZipFileException_t);
// The archive exists and may not be replaced.
VD_ZIP_FILE_EXCEPTION(FileAlreadyExistsException_t);
// The output folder of an extraction does not exist.
VD_ZIP_FILE_EXCEPTION(InvalidOutputDirectoryException_t);
// The output folder's volume has less free space than the unpacked total.
VD_ZIP_FILE_EXCEPTION(NotEnoughSpaceException_t);
// A folder for an entry could not be made.
VD_ZIP_FILE_EXCEPTION(CreateDirectoryException_t);
// The archive unpacks (by its headers, or as it inflates) to more than the
// job's limit; the path is the archive's.
VD_ZIP_FILE_EXCEPTION(TooLargeException_t);

#undef VD_ZIP_FILE_EXCEPTION

// The archive is not a good zip archive (any error of the zip layer), or an
// entry would land outside the output folder. Empty message.
class InvalidZipFileFormatException_t : public Exception_t {
 public:
  InvalidZipFileFormatException_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

}  // namespace zip
