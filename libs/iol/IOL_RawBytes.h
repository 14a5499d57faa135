#pragma once
// A growable heap byte buffer that carries raw transfer data between
// threads on a thr::Stack_t.

#include <cstdint>
#include <memory>

#include "glo/GLO_SmartPtr.h"
#include "thr/THR_Stack.h"

namespace iol {

class RawBytes_t : public glo::RefCounter_t {
 public:
  // Room for one block of blockSize bytes.
  explicit RawBytes_t(std::uint32_t blockSize);
  ~RawBytes_t() override = default;

  // Room for the next block: when less than a block is free the capacity
  // grows fourfold first. Commit tells how much of it was filled.
  std::uint8_t* PrepareBlock();
  void Commit(std::uint32_t count);

  const std::uint8_t* GetBytes() const { return m_bytes.get(); }
  std::uint32_t GetUsed() const { return m_used; }
  std::uint32_t GetCapacity() const { return m_capacity; }
  std::uint32_t GetBlockSize() const { return m_blockSize; }

  // The used bytes last first, their count, then capacity, used size and
  // block size; Pop takes them back in reverse.
  virtual void Push(thr::Stack_t& stack) const;
  virtual void Pop(thr::Stack_t& stack);

 private:
  std::uint32_t m_blockSize;
  std::uint32_t m_used = 0;
  std::uint32_t m_capacity;
  std::unique_ptr<std::uint8_t[]> m_bytes;
};

}  // namespace iol
