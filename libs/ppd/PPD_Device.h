#pragma once
// The handheld map application as the program sees it: each operation is
// one call of the handheld map library, or a write to the stream that
// carries a map set. Interface versions 100 and 110 have their own records.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glo/GLO_NonCopyable.h"
#include "ioa/IOA_ProductData.h"
#include "ioa/IOA_Protocols.h"
#include "ppd/PPD_Connection.h"
#include "ppd/PPD_Rapi.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace ppd {

// Record sizes of the library's replies and requests.
constexpr std::size_t kLocationRecord100 = 76;
constexpr std::size_t kLocationRecord110 = 556;
constexpr std::size_t kLocationRequest100 = 72;
constexpr std::size_t kLocationRequest110 = 516;
constexpr std::size_t kUnitInfoSize = 44;
constexpr std::size_t kTrackHeaderSize = 60;
constexpr std::size_t kTrackPointSize = 24;
constexpr std::size_t kCategoryBlockSize = 272;
constexpr std::size_t kCategoryCount = 16;
constexpr std::size_t kCategoryField = 17;
constexpr std::size_t kWaypointBlock109 = 312;
constexpr std::size_t kWaypointBlock110 = 324;
// The most points one PutTrackPoints carries.
constexpr std::size_t kMaxPointsPerCall = 500;
// Track names keep at most this many bytes before their zero.
constexpr std::size_t kTrackNameBytes = 51;

class LocationIntf_t {
 public:
  virtual ~LocationIntf_t() = default;
  virtual std::wstring GetName() const = 0;
  virtual std::optional<std::uint64_t> GetFreeSpace() const = 0;
  virtual std::uint32_t GetUsedSpace() const = 0;
};

// A place on the handheld where a map set is kept.
class ZelStorageLocation_t : public LocationIntf_t {
 public:
  ZelStorageLocation_t() = default;
  ZelStorageLocation_t(std::uint8_t flag, std::uint8_t kind, std::uint32_t used, std::uint64_t free,
                       std::wstring name, std::wstring path);

  std::wstring GetName() const override { return m_name; }
  std::optional<std::uint64_t> GetFreeSpace() const override { return m_free; }
  std::uint32_t GetUsedSpace() const override { return m_used; }
  const std::wstring& GetPath() const { return m_path; }
  std::uint8_t GetKind() const { return m_kind; }
  std::uint8_t GetFlag() const { return m_flag; }

  // From a whole record of the version (texts cut within their fields so
  // that a request built from them keeps its zero).
  static ZelStorageLocation_t FromRecord100(const std::uint8_t* record);
  static ZelStorageLocation_t FromRecord110(const std::uint8_t* record);

 private:
  std::uint8_t m_flag = 0;
  std::uint8_t m_kind = 0;
  std::uint32_t m_used = 0;
  std::uint64_t m_free = 0;
  std::wstring m_name;
  std::wstring m_path;
};

struct TrackHeader_t {
  std::uint8_t display = 0;
  std::uint8_t color = 0;
  std::uint32_t pointCount = 0;
  // Narrow text; cut to kTrackNameBytes when written.
  std::string name;

  std::array<std::uint8_t, kTrackHeaderSize> ToBytes() const;
  static TrackHeader_t FromBytes(const std::uint8_t* bytes);
};

struct TrackPoint_t {
  std::int32_t latitude = 0;
  std::int32_t longitude = 0;
  std::uint32_t time = 0;
  float altitude = 0;
  float depth = 0;
  bool newSegment = false;

  void ToBytes(std::uint8_t* bytes) const;
  static TrackPoint_t FromBytes(const std::uint8_t* bytes);
  bool operator==(const TrackPoint_t&) const = default;
};

struct TrackPointsRequest_t {
  std::int32_t track = 0;
  std::int32_t first = 0;
  std::int32_t count = 0;
};

// One waypoint block of the device's record kind: the link protocol's
// waypoint record (D109 or D110) from the block's start, zeros behind it.
class ZelWaypoint_t {
 public:
  virtual ~ZelWaypoint_t() = default;
  // The whole block is written again. A record longer than the block (texts
  // of many bytes in the user's code page) has its longest text cut by
  // whole characters until it fits.
  virtual void FromWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) = 0;
  // The record's name as narrow text; the key's name is left to the caller.
  // A record the block does not hold is iol::BadFrame_t, one that makes no
  // waypoint iok::InvalidUserData_t (kind 0).
  virtual void ToWaypoint(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const = 0;
  const std::vector<std::uint8_t>& GetBlock() const { return m_block; }
  std::vector<std::uint8_t>& GetBlock() { return m_block; }

 protected:
  explicit ZelWaypoint_t(std::size_t size) : m_block(size, 0) {}

 private:
  std::vector<std::uint8_t> m_block;
};

class ZelWaypointD109_t : public ZelWaypoint_t {
 public:
  ZelWaypointD109_t() : ZelWaypoint_t(kWaypointBlock109) {}
  void FromWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToWaypoint(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
};

class ZelWaypointD110_t : public ZelWaypoint_t {
 public:
  ZelWaypointD110_t() : ZelWaypoint_t(kWaypointBlock110) {}
  void FromWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToWaypoint(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
};

// The stream a map set goes through.
class OutputStream_t : public glo::NonCopyable_t {
 public:
  virtual ~OutputStream_t();
  // Opens the remote stream with the request; one stream per object.
  void Open(const std::wstring& library, const std::wstring& function, const std::vector<std::uint8_t>& request);
  void Write(const std::uint8_t* bytes, std::uint32_t count);
  // The far side takes what it got; failures are ignored.
  void ReleaseStream();
  // Left unreleased: the far side drops what it got.
  void Abandon() { m_abandoned = true; }
  bool IsOpen() const { return m_stream != nullptr; }

 private:
  std::unique_ptr<RapiStreamIntf_t> m_stream;
  bool m_abandoned = false;
};

class Device_t : public glo::NonCopyable_t {
 public:
  virtual ~Device_t();

  virtual int GetApiVersion() const = 0;
  virtual ioa::ProductData_t GetProductData() const = 0;
  // Appends the locations of the kind in reply order; a list too long for
  // the largest reply offered stays empty.
  virtual void GetStorageLocations(std::vector<ZelStorageLocation_t>& locations, std::uint8_t kind) = 0;
  void OpenLocationForWrite(const ZelStorageLocation_t& location, std::uint32_t byteCount);
  // The map-set directory file of the location.
  void GetLocationVDT(const ZelStorageLocation_t& location, std::vector<std::uint8_t>& file);
  virtual std::unique_ptr<ZelWaypoint_t> NewWaypoint() const = 0;
  std::unique_ptr<ZelWaypoint_t> GetWaypoint(std::int32_t index);
  bool PutWaypoint(const ZelWaypoint_t& waypoint);
  // Names of the 16 categories: non-empty ones replace the caller's.
  virtual void GetWaypointCategories(std::vector<std::wstring>& names) = 0;
  virtual bool PutWaypointCategories(const std::vector<std::wstring>& names) = 0;

  std::uint32_t GetUnitId();
  std::int32_t GetWaypointCount();
  std::int32_t GetTrackCount();
  std::optional<TrackHeader_t> GetTrackDescription(std::int32_t index);
  // points holds exactly request.count entries; false leaves them as they were.
  bool GetTrackPoints(const TrackPointsRequest_t& request, std::vector<TrackPoint_t>& points);
  bool PutTrack(const TrackHeader_t& header, std::int32_t& handle);
  bool PutTrackPoints(std::int32_t handle, const std::vector<TrackPoint_t>& points);
  // Writes to the stream opened by OpenLocationForWrite; a short write is
  // Error_t.
  void Write(const std::uint8_t* bytes, std::uint32_t count);
  // The map set being written is given up: the stream is not released.
  void Cancel();
  static TrackHeader_t NewTrackHeader() { return TrackHeader_t(); }

  const std::optional<ioa::Protocols_t>& GetProtocols() const { return m_protocols; }

 protected:
  Device_t();
  virtual std::vector<std::uint8_t> LocationRequest(const ZelStorageLocation_t& location,
                                                    std::int32_t value) const = 0;
  virtual std::size_t WaypointBlockSize() const = 0;
  // The growth rule of GetStorageLocations.
  void ReadLocations(std::size_t recordSize, std::vector<ZelStorageLocation_t>& locations, std::uint8_t kind,
                     ZelStorageLocation_t (*parse)(const std::uint8_t*));
  std::optional<ioa::Protocols_t> m_protocols;

 private:
  ConnectionUse_t m_use;
  OutputStream_t m_stream;
};

class Device100_t : public Device_t {
 public:
  Device100_t();
  int GetApiVersion() const override { return 100; }
  ioa::ProductData_t GetProductData() const override { return m_product; }
  void GetStorageLocations(std::vector<ZelStorageLocation_t>& locations, std::uint8_t kind) override;
  std::unique_ptr<ZelWaypoint_t> NewWaypoint() const override { return std::make_unique<ZelWaypointD109_t>(); }
  void GetWaypointCategories(std::vector<std::wstring>&) override {}
  bool PutWaypointCategories(const std::vector<std::wstring>&) override { return false; }

 protected:
  std::vector<std::uint8_t> LocationRequest(const ZelStorageLocation_t& location, std::int32_t value) const override;
  std::size_t WaypointBlockSize() const override { return kWaypointBlock109; }

 private:
  ioa::ProductData_t m_product;
};

class Device110_t : public Device_t {
 public:
  Device110_t();
  int GetApiVersion() const override { return 110; }
  ioa::ProductData_t GetProductData() const override { return m_product; }
  void GetStorageLocations(std::vector<ZelStorageLocation_t>& locations, std::uint8_t kind) override;
  std::unique_ptr<ZelWaypoint_t> NewWaypoint() const override { return std::make_unique<ZelWaypointD110_t>(); }
  void GetWaypointCategories(std::vector<std::wstring>& names) override;
  bool PutWaypointCategories(const std::vector<std::wstring>& names) override;

 protected:
  std::vector<std::uint8_t> LocationRequest(const ZelStorageLocation_t& location, std::int32_t value) const override;
  std::size_t WaypointBlockSize() const override { return kWaypointBlock110; }

 private:
  void ReadProtocols();
  ioa::ProductData_t m_product;
};

// The handheld of the connection, by the interface version of its map
// library: InitializationError_t without a connection, UnknownApiVersion_t
// for a version other than 100 and 110.
std::unique_ptr<Device_t> OpenDevice();

// The unit information's description as wide text (ANSI code page).
std::wstring UnitDescription(const std::vector<std::uint8_t>& unitInfo);

}  // namespace ppd
