#pragma once
// The name of a record or key: the text as shown and its upper-case
// comparison key. Names that differ only in letter case are one name.
//
// Every key of every table carries a name, and keys are copied freely (into
// the tables, the route index, undo actions, notifications), so the two
// texts are kept in one shared, never changed block: a copy shares it
// instead of copying both texts.

#include <memory>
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

  const std::wstring& GetText() const { return m_texts ? m_texts->text : Empty(); }
  const std::wstring& GetKey() const {
    if (!m_texts) return Empty();
    return m_texts->keyIsText ? m_texts->text : m_texts->key;
  }
  bool IsEmpty() const { return GetText().empty(); }

  // Comparison keys, code unit by code unit.
  friend bool operator<(const Name_t& a, const Name_t& b) { return a.GetKey() < b.GetKey(); }
  friend bool operator==(const Name_t& a, const Name_t& b) {
    return a.m_texts == b.m_texts || a.GetKey() == b.GetKey();
  }

 private:
  struct Texts_t {
    std::wstring text;
    // Empty when the text is its own key (already upper case).
    std::wstring key;
    bool keyIsText = false;
  };
  static const std::wstring& Empty();
  void Assign(std::wstring&& text);

  std::shared_ptr<const Texts_t> m_texts;
};

}  // namespace vdb
