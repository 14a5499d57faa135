#pragma once
// A storage medium that holds an image: a byte-addressed store with a
// current position. Media are reference-counted; a disk keeps its medium.

#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_SmartPtr.h"

namespace dsk {

class Media_t : public glo::RefCounter_t {
 public:
  virtual std::uint32_t GetSize() = 0;
  // Writes at the current position and advances it; DiskFull_t when the
  // medium has no room for the bytes.
  virtual void Write(const void* bytes, std::uint32_t length) = 0;
  // Reads at the current position and advances it; the bytes read (fewer at
  // the end).
  virtual std::uint32_t Read(void* buffer, std::uint32_t length) = 0;
  virtual void Seek(std::uint32_t position) = 0;
  virtual std::wstring GetName() = 0;
  virtual bool IsReadOnly() = 0;
  // True for media behind a slow link.
  virtual bool IsSlow() = 0;
  // Writes out what the medium held back and makes it durable: a failure
  // here is a failure of the writes before it.
  virtual void Flush() {}
};

// Asks the user to insert the medium that holds an image.
class MediaPrompterIntf_t {
 public:
  virtual ~MediaPrompterIntf_t() = default;
  // The message's first "%s" stands for the drive; the pressed button
  // (1 OK, 2 Cancel).
  virtual int Prompt(const std::wstring& message, const std::wstring& drive) = 0;
};

// A medium in memory: tests, benchmarks and images built before they are
// saved. It grows on writes up to its capacity.
class MemoryMedia_t : public Media_t {
 public:
  MemoryMedia_t(const std::wstring& name, std::uint32_t capacity);
  MemoryMedia_t(const std::wstring& name, std::vector<std::uint8_t> bytes, bool readOnly);

  std::uint32_t GetSize() override { return static_cast<std::uint32_t>(m_bytes.size()); }
  void Write(const void* bytes, std::uint32_t length) override;
  std::uint32_t Read(void* buffer, std::uint32_t length) override;
  void Seek(std::uint32_t position) override { m_position = position; }
  std::wstring GetName() override { return m_name; }
  bool IsReadOnly() override { return m_readOnly; }
  bool IsSlow() override { return false; }

  const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
  // Counts of the calls, for tests of what reaches the medium.
  std::uint32_t GetReadCalls() const { return m_reads; }

 private:
  std::wstring m_name;
  std::vector<std::uint8_t> m_bytes;
  std::uint32_t m_capacity;
  std::uint32_t m_position = 0;
  bool m_readOnly;
  std::uint32_t m_reads = 0;
};

}  // namespace dsk
