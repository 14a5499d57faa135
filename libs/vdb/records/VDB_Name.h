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
  explicit Name_t(std::wstring&& text);

  // The text exactly as given (not trimmed) and its upper-case form.
  void SetText(const std::wstring& text);

  const std::wstring& GetText() const { return m_text; }
  const std::wstring& GetKey() const { return m_keyIsText ? m_text : m_key; }
  bool IsEmpty() const { return m_text.empty(); }

  // Comparison keys, code unit by code unit.
  friend bool operator<(const Name_t& a, const Name_t& b) { return a.GetKey() < b.GetKey(); }
  friend bool operator==(const Name_t& a, const Name_t& b) { return a.GetKey() == b.GetKey(); }

 private:
  void Assign(std::wstring&& text);

  std::wstring m_text;
  // Names in capitals, which most names of devices and files are, are their
  // own key: no second text to build, copy and keep. m_key is then empty.
  // The text and key stay inline so that table searches reach the
  // compared characters in one step.
  std::wstring m_key;
  bool m_keyIsText = true;
};

}  // namespace vdb
