#pragma once
// The name of a record or key: the text as shown and its upper-case
// comparison key. Names that differ only in letter case are one name.

#include <string>

namespace vdb {

class Name_t {
 public:
  Name_t() = default;
  // The text without leading and trailing space characters of the user's
  // locale; the key is its upper-case form in that locale.
  explicit Name_t(const std::wstring& text);

  // The text exactly as given (not trimmed) and its upper-case form.
  void SetText(const std::wstring& text);

  const std::wstring& GetText() const { return m_text; }
  const std::wstring& GetKey() const { return m_key; }
  bool IsEmpty() const { return m_text.empty(); }

  // Comparison keys, code unit by code unit.
  friend bool operator<(const Name_t& a, const Name_t& b) { return a.m_key < b.m_key; }
  friend bool operator==(const Name_t& a, const Name_t& b) { return a.m_key == b.m_key; }

 private:
  std::wstring m_text;
  std::wstring m_key;
};

}  // namespace vdb
