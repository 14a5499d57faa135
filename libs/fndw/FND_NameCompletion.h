#pragma once
// What a completing name field does with the text the user typed, without
// its window: the keystroke no name can follow is taken back (with a
// beep), and the first names that follow the text become the drop-down's
// entries. A search functor knows what one field searches and when two
// names are the same name.
//
// A functor F offers:
//   std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;
//   bool SameName(const std::wstring& a, const std::wstring& b) const;
//   unsigned GetLocale() const;

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "afx/AFX_DropDownListModel.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_WaypointId.h"

namespace fnd {

// Texts searched are cut to this many characters.
inline constexpr std::size_t kMaxNameText = 150;

// A found name: `name` the plain form the rules compare, `text` what the
// field shows when it is taken, `display` its long form, `value` the
// found item's reference.
struct NameMatch_t {
  std::wstring name;
  std::wstring text;
  std::wstring display;
  int value = 0;
};

// The user waypoints of a document (types 0 and 14) in the waypoint
// table's order: every one whose name does not sort before the text, or
// with `exact` those equal to it; names compared without case in the
// locale.
class WaypointSearchFunctor_t {
 public:
  WaypointSearchFunctor_t(const vdb::Database_t& database, unsigned locale);
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;
  // The keys of the names Find gives, in the same order.
  std::vector<vdb::WaypointId_t> FindKeys(const std::wstring& text, bool exact) const;
  bool SameName(const std::wstring& a, const std::wstring& b) const;
  unsigned GetLocale() const { return m_locale; }

 private:
  const vdb::Database_t* m_database;
  unsigned m_locale;
};

// How a field's text changed under the rules.
struct Completion_t {
  std::wstring text;  // what the field shows now
  std::size_t caret = 0;
  bool changed = false;  // the text was taken back or extended
  bool beep = false;     // a keystroke was refused
  std::vector<afx::DropDownItem_t> entries;
};

// The text upper-cased for the locale.
std::wstring ToUpperText(const std::wstring& text, unsigned locale);
// The mixed-case form of the map names.
std::wstring MixedCaseText(const std::wstring& text, unsigned locale);

namespace impl {

template <class F>
bool BeginsWith(const F& f, const std::wstring& name, const std::wstring& prefix) {
  return name.size() >= prefix.size() && f.SameName(name.substr(0, prefix.size()), prefix);
}

template <class F>
std::wstring Shorten(const F& f, const std::wstring& text, std::size_t n) {
  for (; n >= 2; --n) {
    const std::wstring p = text.substr(0, n - 1);
    const std::vector<NameMatch_t> found = f.Find(p, false);
    // The found name's own letters stand for the accepted prefix.
    if (!found.empty() && BeginsWith(f, found.front().name, p)) return found.front().name.substr(0, n - 1);
  }
  return std::wstring();
}

template <class F>
std::wstring Extend(const F& f, const std::wstring& text, std::size_t n) {
  for (; text.size() >= n + 1; ++n) {
    const std::wstring p = text.substr(0, n + 1);
    const std::vector<NameMatch_t> found = f.Find(p, false);
    if (found.empty() || !BeginsWith(f, found.front().name, p)) return text.substr(0, n);
  }
  return text;
}

}  // namespace impl

// The first-name rule: the text up to the caret must begin a name (else it
// is shortened to the longest prefix that does, with a beep), and the text
// after the caret stays only as far as it still begins one.
template <class F>
std::wstring AdjustText(const F& f, const std::wstring& text, std::size_t caret, bool& beep) {
  caret = std::min(caret, text.size());
  const std::wstring prefix = text.substr(0, caret);
  const std::vector<NameMatch_t> found = f.Find(prefix, false);
  if (found.empty() || !impl::BeginsWith(f, found.front().name, prefix)) {
    beep = true;
    return impl::Shorten(f, text, caret);
  }
  return impl::Extend(f, text, caret);
}

// The any-match rule of the Japanese fields, whose searches go by the
// places' readings rather than their names: a prefix stands when the
// search with it finds anything at all; a refused keystroke leaves the
// longest such prefix of the typed text itself.
template <class F>
std::wstring AdjustAnyMatchText(const F& f, const std::wstring& text, std::size_t caret, bool& beep) {
  caret = std::min(caret, text.size());
  const auto finds = [&f](const std::wstring& p) { return !f.Find(p, false).empty(); };
  std::size_t n = caret;
  if (!finds(text.substr(0, n))) {
    beep = true;
    for (; n >= 2; --n)
      if (finds(text.substr(0, n - 1))) return text.substr(0, n - 1);
    return std::wstring();
  }
  for (; text.size() >= n + 1; ++n)
    if (!finds(text.substr(0, n + 1))) return text.substr(0, n);
  return text;
}

enum class CompletionRule_t { kFirstName, kAnyMatch };

// The field's text after a pause in typing, with the caret at `caret`:
// adjusted by the rule, and the first `maxEntries` distinct names that
// follow it as entries (equal consecutive names give one).
template <class F>
Completion_t Complete(const F& f, const std::wstring& boxText, std::size_t caret, std::size_t maxEntries,
                      std::wstring (*mixedCase)(const std::wstring&, unsigned),
                      CompletionRule_t rule = CompletionRule_t::kFirstName) {
  Completion_t c;
  const std::wstring cut = boxText.substr(0, std::min(boxText.size(), kMaxNameText));
  const std::wstring upper = ToUpperText(cut, f.GetLocale());
  const std::size_t at = std::min(caret, upper.size());
  const std::wstring adjusted = rule == CompletionRule_t::kAnyMatch ? AdjustAnyMatchText(f, upper, at, c.beep)
                                                                    : AdjustText(f, upper, at, c.beep);
  c.text = cut;
  c.caret = std::min(caret, cut.size());
  if (!f.SameName(adjusted, upper)) {
    c.changed = true;
    c.text = mixedCase ? mixedCase(adjusted, f.GetLocale()) : adjusted;
    c.caret = std::min(adjusted.size(), caret);
  }
  std::wstring last;
  bool any = false;
  for (const NameMatch_t& m : f.Find(adjusted, false)) {
    if (c.entries.size() >= maxEntries) break;
    if (any && f.SameName(m.name, last)) continue;
    c.entries.push_back({m.text, m.display, m.value});
    last = m.name;
    any = true;
  }
  return c;
}

// --- the waypoint page's search

// The user waypoints whose names agree with the text over the shorter of
// the two (without case, in the locale), in the waypoint table's order:
// the first run of such waypoints, at most `maximum` of them; waypoints of
// other types inside the run are passed over.
std::vector<vdb::WaypointId_t> FindWaypointsByName(const vdb::Database_t& database, const std::wstring& text,
                                                   unsigned locale, std::size_t maximum);

}  // namespace fnd
