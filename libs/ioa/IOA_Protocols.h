#pragma once
// The protocol capability list of a receiver: entries of a tag letter and a
// protocol number, in the device's order. An 'A' entry names an
// application protocol and the 'D' entries right after it its data types.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "iol/IOL_Packet.h"

namespace ioa {

class Protocols_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 253;

  struct Entry_t {
    char tag = 'A';
    std::uint16_t number = 0;
    // The tag and the number in three digits: "A010".
    std::string GetName() const;
    bool operator==(const Entry_t&) const = default;
  };
  using DataTypes_t = std::set<std::uint16_t>;

  Protocols_t() : iol::Packet_t(kId) {}
  Protocols_t(const Protocols_t&) = default;
  Protocols_t& operator=(const Protocols_t&) = default;
  // The entries of a text of blank-separated names ("L001 A010 D100"); a
  // malformed name is a program fault (glo::Assert_t): the texts are ours.
  static Protocols_t FromText(const std::string& text);

  // Takes entries until the data ends; a trailing part of fewer than three
  // bytes is dropped, so any data is a list.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  void Append(const Entry_t& entry) { m_entries.push_back(entry); }
  // The position of the first entry equal to the given one.
  std::optional<std::size_t> Find(const Entry_t& entry) const;
  bool Holds(const Entry_t& entry) const { return Find(entry).has_value(); }
  // Whether the entry is present and the entries after it are data types,
  // one from each set in order. An entry followed by too few data-type
  // entries for the sets raises ioa::Exception_t: the list is malformed.
  bool HasProtocol(const Entry_t& entry, const std::vector<DataTypes_t>& dataTypes = {}) const;

  // Whether every application protocol that a transfer reads with data
  // types is followed by as many of them as it has: a list that names one
  // bare cannot tell what the unit speaks.
  bool NamesAllDataTypes() const;

  const std::vector<Entry_t>& GetEntries() const { return m_entries; }
  bool IsEmpty() const { return m_entries.empty(); }
  // The names joined by blanks, as FromText takes them.
  std::string GetText() const;

 private:
  std::vector<Entry_t> m_entries;
};

}  // namespace ioa
