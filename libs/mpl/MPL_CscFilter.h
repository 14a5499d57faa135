#pragma once
// Place filters: the postal code, city, state and country texts of a find
// page turned into the places of a family's directory that match them, each
// with the directory maps it lies in. A search then runs once per entry,
// restricted to the entry's maps and place.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_AutoPtr.h"
#include "mpl/MPL_MapDirectory.h"

namespace mpl {

// A filter entry's place is the search criteria's place restriction: kind 0
// every map, 1 a city (`number` its city record), 3 a state (`number` the
// region's name reference, `value` its country's), 4 a country (`value` the
// country's name reference).
using CscFilterInfo_t = PlaceRestriction_t;

// Equal places name one place: cities by record, states by region and
// country, countries by country; two every-map places are one. Places of
// different kinds, or of any other kind, are a failed check: a filter holds
// places of one kind.
bool IsSamePlace(const CscFilterInfo_t& a, const CscFilterInfo_t& b);

struct CscFilterEntry_t {
  CscFilterInfo_t place;
  std::set<std::uint32_t> maps;  // 1-based directory map numbers
};

class CscFilterIntf_t {
 public:
  using Iterator_t = std::vector<CscFilterEntry_t>::const_iterator;
  virtual ~CscFilterIntf_t() = default;
  // At least one place matched.
  virtual bool IsValid() const = 0;
  // The kind of the first entry; 0 without entries.
  virtual std::uint8_t GetFirstKind() const = 0;
  // Each entry keeps the maps it shares with `maps`, or takes `maps` when it
  // shares none.
  virtual void Restrict(const std::set<std::uint32_t>& maps) = 0;
  virtual Iterator_t Begin() const = 0;
  virtual Iterator_t End() const = 0;
  virtual std::size_t GetCount() const = 0;
};

using CscFilterPtr_t = glo::AutoPtr_t<CscFilterIntf_t>;

class CscFilter_t : public CscFilterIntf_t {
 public:
  // The unrestricted filter: one every-map entry over maps 1 to the
  // directory's map count.
  explicit CscFilter_t(const MapDirectory_t& directory);

  bool IsValid() const override { return m_valid; }
  std::uint8_t GetFirstKind() const override { return m_entries.empty() ? 0 : m_entries.front().place.kind; }
  void Restrict(const std::set<std::uint32_t>& maps) override;
  Iterator_t Begin() const override { return m_entries.begin(); }
  Iterator_t End() const override { return m_entries.end(); }
  std::size_t GetCount() const override { return m_entries.size(); }

  // Merges the maps into the entry of the same place, else appends one.
  void AddEntry(const CscFilterInfo_t& place, const std::set<std::uint32_t>& maps);
  void AddMap(const CscFilterInfo_t& place, std::uint32_t map) { AddEntry(place, {map}); }
  // Valid, with the every-map entry of the directory.
  void SetAllMaps(const MapDirectory_t& directory);

 protected:
  // No entries, not valid: the concrete filters fill it.
  CscFilter_t() = default;
  // Valid once an entry exists.
  void Finish() { m_valid = !m_entries.empty(); }

 private:
  std::vector<CscFilterEntry_t> m_entries;
  bool m_valid = false;
};

// Countries of the directory's country table (section 29) named by the
// text, first or second name; each with the maps that link to it.
class CountryFilter_t : public CscFilter_t {
 public:
  CountryFilter_t(MapDirectory_t& directory, const std::wstring& country);
};

// Countries of an older directory, from its per-map country list.
class CountryOldFilter_t : public CscFilter_t {
 public:
  CountryOldFilter_t(MapDirectory_t& directory, const std::wstring& country);
};

// Regions of the region table named by the state text, in a country named
// by the country text when one is given.
class StateFilter_t : public CscFilter_t {
 public:
  StateFilter_t(MapDirectory_t& directory, const std::wstring& state, const std::wstring& country);
};

// Regions of an older directory, from its per-map region list.
class StateOldFilter_t : public CscFilter_t {
 public:
  StateOldFilter_t(MapDirectory_t& directory, const std::wstring& state, const std::wstring& country);
};

// Cities named by the text within the places of the state and country texts
// (every map when those give none).
class CityFilter_t : public CscFilter_t {
 public:
  CityFilter_t(MapDirectory_t& directory, const std::wstring& city, const std::wstring& state,
               const std::wstring& country);
};

// Postal codes named by the text within the places of the other texts; the
// entries keep those places. Without a country text it matches nothing.
class PostalCodeFilter_t : public CscFilter_t {
 public:
  PostalCodeFilter_t(MapDirectory_t& directory, const std::wstring& postalCode, const std::wstring& city,
                     const std::wstring& state, const std::wstring& country);
};

CscFilterPtr_t CreateUnrestrictedCscFilter(const MapDirectory_t& directory);

// The places a narrower text is searched within: the filter of the wider
// texts, or every map when they match nothing.
CscFilterPtr_t CreateEnclosingCscFilter(MapDirectory_t& directory, const std::wstring& city, const std::wstring& state,
                                        const std::wstring& country);

// The filter of the most specific text that matches something: postal
// code, then city, state, country; empty when none does.
CscFilterPtr_t CreateCscFilter(MapDirectory_t& directory, const std::wstring& postalCode, const std::wstring& city,
                               const std::wstring& state, const std::wstring& country);

}  // namespace mpl
