#pragma once
// The failures of file access. Every one carries the file's name.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"

namespace fil {

// An I/O operation failed. The message is the file name, or the given text.
class FileError_t : public glo::Exception_t {
 public:
  FileError_t(const char* sourceFile, unsigned line, const std::wstring& fileName);
  FileError_t(const char* sourceFile, unsigned line, const std::wstring& fileName, const std::wstring& message);
  const std::wstring& GetFileName() const { return m_fileName; }

 private:
  std::wstring m_fileName;
};

// Opening failed for any reason but a sharing violation.
class FileNotFound_t : public FileError_t {
 public:
  FileNotFound_t(const char* sourceFile, unsigned line, const std::wstring& fileName)
      : FileError_t(sourceFile, line, fileName) {}
};

// Opening failed because another open keeps this one out; the message is the
// name, a blank and the system's English text for the error.
class FileInUse_t : public FileError_t {
 public:
  FileInUse_t(const char* sourceFile, unsigned line, const std::wstring& fileName, const std::wstring& message)
      : FileError_t(sourceFile, line, fileName, message) {}
};

// A seek failed or went beyond the end.
class BadFilePosition_t : public FileError_t {
 public:
  BadFilePosition_t(const char* sourceFile, unsigned line, const std::wstring& fileName, std::uint32_t position)
      : FileError_t(sourceFile, line, fileName), m_position(position) {}
  std::uint32_t GetPosition() const { return m_position; }

 private:
  std::uint32_t m_position;
};

// Raised by the disk-image container and the map-file code.
class BadFileName_t : public FileError_t {
 public:
  BadFileName_t(const char* sourceFile, unsigned line, const std::wstring& fileName)
      : FileError_t(sourceFile, line, fileName) {}
};
class BadFile_t : public FileError_t {
 public:
  BadFile_t(const char* sourceFile, unsigned line, const std::wstring& fileName)
      : FileError_t(sourceFile, line, fileName) {}
};
class FileIsOpen_t : public FileError_t {
 public:
  FileIsOpen_t(const char* sourceFile, unsigned line, const std::wstring& fileName)
      : FileError_t(sourceFile, line, fileName) {}
};
class FileNotOpen_t : public FileError_t {
 public:
  FileNotOpen_t(const char* sourceFile, unsigned line, const std::wstring& fileName)
      : FileError_t(sourceFile, line, fileName) {}
};

// A medium of the data-card code cannot be used.
class MediaUnavailable_t : public glo::Exception_t {
 public:
  MediaUnavailable_t(const char* sourceFile, unsigned line, const std::wstring& message)
      : glo::Exception_t(sourceFile, line, message) {}
};

// The FileInUse_t message for a sharing violation on the file.
std::wstring SharingViolationMessage(const std::wstring& fileName);

}  // namespace fil
