#pragma once
// The completing fields' searches over a family's directory: cities,
// states, countries, postal codes and streets, each listing names from the
// typed text on (exact: only names the text begins, as the engine's match
// mode 3 gives them). A found name's plain form is the directory's stored
// name, compared under the directory's sort order; the field shows it in
// mixed case.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fndw/FND_NameCompletion.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapDirectory.h"

namespace fnd {

// The engine's match modes.
inline constexpr std::uint32_t kMatchFromText = 0, kMatchBeginning = 3;

class MdrSearchFunctor_t {
 public:
  // A list needs no more names than this to complete a text.
  static constexpr std::size_t kMaxFound = 200;
  explicit MdrSearchFunctor_t(mpl::MapDirectory_t& directory) : m_directory(&directory) {}
  virtual ~MdrSearchFunctor_t() = default;
  bool SameName(const std::wstring& a, const std::wstring& b) const { return m_directory->GetEqual()(a, b); }
  unsigned GetLocale() const { return m_directory->GetLocale(); }
  mpl::MapDirectory_t& GetDirectory() const { return *m_directory; }

 private:
  mpl::MapDirectory_t* m_directory;
};

// Cities of the installed maps; with `withStreets` only cities that have
// streets. The entry's value is the city's record.
class CitySearchFunctor_t : public MdrSearchFunctor_t {
 public:
  CitySearchFunctor_t(mpl::MapDirectory_t& directory, const std::set<std::uint32_t>& maps, bool withStreets)
      : MdrSearchFunctor_t(directory), m_maps(maps), m_withStreets(withStreets) {}
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;

 private:
  std::set<std::uint32_t> m_maps;
  bool m_withStreets;
};

// States (regions) or countries by either of their names; value 0.
class StateSearchFunctor_t : public MdrSearchFunctor_t {
 public:
  using MdrSearchFunctor_t::MdrSearchFunctor_t;
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;
};

class CountrySearchFunctor_t : public MdrSearchFunctor_t {
 public:
  using MdrSearchFunctor_t::MdrSearchFunctor_t;
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;
};

// Postal codes of the installed maps; the value is the code's record.
class PostalCodeSearchFunctor_t : public MdrSearchFunctor_t {
 public:
  PostalCodeSearchFunctor_t(mpl::MapDirectory_t& directory, const std::set<std::uint32_t>& maps)
      : MdrSearchFunctor_t(directory), m_maps(maps) {}
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;

 private:
  std::set<std::uint32_t> m_maps;
};

// Features of the criteria's categories, maps and place; the value is the
// feature's record.
class FeatureSearchFunctor_t : public MdrSearchFunctor_t {
 public:
  FeatureSearchFunctor_t(mpl::MapDirectory_t& directory, const mpl::FeatureCriteria_t& criteria)
      : MdrSearchFunctor_t(directory), m_criteria(criteria) {}
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;
  mpl::FeatureCriteria_t& GetCriteria() { return m_criteria; }

 private:
  mpl::FeatureCriteria_t m_criteria;
};

// The searches over one map (when the product has no directory): the map,
// its names compared under its sort table, and the locale texts are
// upper-cased in.
class MdbSearchFunctor_t {
 public:
  MdbSearchFunctor_t(mpl::Map_t& map, unsigned locale) : m_map(&map), m_locale(locale) {}
  virtual ~MdbSearchFunctor_t() = default;
  bool SameName(const std::wstring& a, const std::wstring& b) const;
  unsigned GetLocale() const { return m_locale; }
  mpl::Map_t& GetMap() const { return *m_map; }

 private:
  mpl::Map_t* m_map;
  unsigned m_locale;
};

// The map's cities in its own order; the value is the city's reference.
class MdbCitySearchFunctor_t : public MdbSearchFunctor_t {
 public:
  using MdbSearchFunctor_t::MdbSearchFunctor_t;
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;
};

// The Japanese places of the map, from the first whose reading begins with
// the text to the end of their list: its prefectures, the cities of one
// prefecture, the housing areas of one city (parent 0: none). The value is
// the place's record number.
class MdbJpnPrefectureSearchFunctor_t : public MdbSearchFunctor_t {
 public:
  using MdbSearchFunctor_t::MdbSearchFunctor_t;
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;
};

class MdbJpnChildSearchFunctor_t : public MdbSearchFunctor_t {
 public:
  using MdbSearchFunctor_t::MdbSearchFunctor_t;
  void SetParent(std::uint32_t parent) { m_parent = parent; }
  std::uint32_t GetParent() const { return m_parent; }

 private:
  std::uint32_t m_parent = 0;
};

class MdbJpnCitySearchFunctor_t : public MdbJpnChildSearchFunctor_t {
 public:
  using MdbJpnChildSearchFunctor_t::MdbJpnChildSearchFunctor_t;
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;
};

class MdbJpnHousingAreaSearchFunctor_t : public MdbJpnChildSearchFunctor_t {
 public:
  using MdbJpnChildSearchFunctor_t::MdbJpnChildSearchFunctor_t;
  std::vector<NameMatch_t> Find(const std::wstring& text, bool exact) const;
};

// The name forms of a street: as the street dialog lists it, and the base
// name the directory searches by.
inline constexpr std::uint32_t kStreetFullName = 0x24, kStreetBaseName = 0x26;

}  // namespace fnd
