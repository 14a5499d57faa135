#pragma once
// The base of every record key. Tables order keys by their name alone
// (NameOrder_t), so names that differ only in letter case or surrounding
// blanks name one record.

#include <string>
#include <utility>

#include "vdb/records/VDB_Name.h"

namespace vdb {

class Key_t {
 public:
  virtual ~Key_t() = default;

  const Name_t& GetName() const { return m_name; }
  // Replaces the name only.
  virtual void SetName(const Name_t& name) { m_name = name; }
  // The kind prefix ("Waypoint: ", "Route: ", ...) and the name's text, for
  // messages.
  virtual std::wstring Describe() const = 0;

  // Equal names, whatever the other parts of the keys.
  friend bool operator==(const Key_t& a, const Key_t& b) { return a.m_name == b.m_name; }

 protected:
  Key_t() = default;
  explicit Key_t(const Name_t& name) : m_name(name) {}
  Key_t(const Key_t&) = default;
  Key_t& operator=(const Key_t&) = default;
  // Declared because the copies are; without them keys handed to the tables
  // would be copied.
  Key_t(Key_t&&) noexcept = default;
  Key_t& operator=(Key_t&&) noexcept = default;
  // For readers of a key that does not change how names are set: takes the
  // name over instead of copying it.
  void TakeName(Name_t&& name) { m_name = std::move(name); }

 private:
  Name_t m_name;
};

// The order of the tables: by the name's comparison key only.
struct NameOrder_t {
  bool operator()(const Key_t& a, const Key_t& b) const { return a.GetName() < b.GetName(); }
};

}  // namespace vdb
