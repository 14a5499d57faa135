#pragma once
// The opened storage of one set of map files (an image container, one map of
// a data card, a bundle folder): the interface every implementation gives,
// the base that chooses the map for a position, and the handle through which
// the program holds a database.

#include <cstdint>
#include <string>
#include <vector>

#include "fil/FIL_FileIntf.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_SmartPtr.h"

namespace dsk {
class DirectoryImpl_t;
}

namespace mpl {

class MapsDatabaseIntf_t : public glo::RefCounter_t {
 public:
  virtual void CopyFileToImage(const std::wstring& name, dsk::DirectoryImpl_t& target) const = 0;
  virtual void CopyFileToPath(const std::wstring& name, const std::wstring& path) const = 0;
  virtual bool HasFile(const std::wstring& name) const = 0;
  virtual std::vector<std::wstring> ListFiles() const = 0;
  // Names of the maps (file names without extension).
  virtual std::vector<std::wstring> ListMapFiles() const = 0;
  virtual std::vector<std::wstring> ListSearchIndexes() const = 0;
  virtual std::vector<std::wstring> ListSortTables() const = 0;
  // The name of the map to use at the position for that resolution.
  virtual std::wstring FindMapAt(std::uint32_t productKey, const geo::Position_t& position,
                                 std::uint8_t resolution) const = 0;
  virtual glo::SmartPtr_t<fil::FileIntf_t> OpenFile(const std::wstring& name) const = 0;
  // For messages: the medium's name or the folder.
  virtual std::wstring GetName() const = 0;
  virtual bool HasFiles() const = 0;
  // The maps keep their subfiles in combined ".KMP" files.
  virtual bool UsesCombinedFile() const = 0;
  // The text shown when the database's medium must be inserted.
  virtual void SetPromptText(const std::wstring& text) const = 0;
};

class MapsDatabaseImpl_t : public MapsDatabaseIntf_t {
 public:
  struct MapExtent_t {
    std::wstring name;
    geo::Box_t box;  // may be empty
    std::uint8_t coarsest = 0, finest = 0;
  };

  // Opens every map of a database of several once to learn its bounds and
  // levels; a database of one map answers without opening it. The maps it
  // opens hold handles to this database, which must itself be held by one.
  std::wstring FindMapAt(std::uint32_t productKey, const geo::Position_t& position,
                         std::uint8_t resolution) const override;
  // Only the media of image files have a prompt.
  void SetPromptText(const std::wstring&) const override {}

  // The choice among the extents (each checked against the position).
  static const MapExtent_t& ChooseMap(const std::vector<MapExtent_t>& extents, const geo::Position_t& position,
                                      std::uint8_t resolution);

 private:
  mutable std::vector<MapExtent_t> m_extents;
};

// A value handle: copies share the database. Every operation on a null
// handle is a failed check.
class MapsDatabase_t {
 public:
  MapsDatabase_t() = default;
  MapsDatabase_t(const glo::SmartPtr_t<const MapsDatabaseIntf_t>& database) : m_db(database) {}  // NOLINT
  virtual ~MapsDatabase_t() = default;
  MapsDatabase_t(const MapsDatabase_t&) = default;
  MapsDatabase_t& operator=(const MapsDatabase_t&) = default;

  bool IsNull() const { return !m_db; }
  const MapsDatabaseIntf_t* Get() const { return m_db.Get(); }

  void CopyFileToImage(const std::wstring& name, dsk::DirectoryImpl_t& target) const {
    Db().CopyFileToImage(name, target);
  }
  void CopyFileToPath(const std::wstring& name, const std::wstring& path) const { Db().CopyFileToPath(name, path); }
  bool HasFile(const std::wstring& name) const { return Db().HasFile(name); }
  std::vector<std::wstring> ListFiles() const { return Db().ListFiles(); }
  std::vector<std::wstring> GetMapNames() const { return Db().ListMapFiles(); }
  std::vector<std::wstring> ListSearchIndexes() const { return Db().ListSearchIndexes(); }
  std::vector<std::wstring> ListSortTables() const { return Db().ListSortTables(); }
  std::wstring FindMapAt(std::uint32_t productKey, const geo::Position_t& position, std::uint8_t resolution) const {
    return Db().FindMapAt(productKey, position, resolution);
  }
  glo::SmartPtr_t<fil::FileIntf_t> OpenFile(const std::wstring& name) const { return Db().OpenFile(name); }
  std::wstring GetName() const { return Db().GetName(); }
  bool UsesCombinedFile() const { return Db().UsesCombinedFile(); }

 private:
  const MapsDatabaseIntf_t& Db() const;
  glo::SmartPtr_t<const MapsDatabaseIntf_t> m_db;
};

}  // namespace mpl
