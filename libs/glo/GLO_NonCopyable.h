#pragma once
// Base of objects that are never copied: streams, files, owning containers,
// the month table.

namespace glo {

class NonCopyable_t {
 protected:
  NonCopyable_t() = default;
  ~NonCopyable_t() = default;

 public:
  NonCopyable_t(const NonCopyable_t&) = delete;
  NonCopyable_t& operator=(const NonCopyable_t&) = delete;
};

}  // namespace glo
