#pragma once
// What the transfer dialog decides, without its windows: the transfer kinds
// the document offers (or the four a receive asks for), which of its four
// boxes a device allows and ticks, the data kinds the ticked boxes stand
// for, and whether the map set holds maps the device cannot take.

#include <array>
#include <string>

#include "glo/GLO_Optional.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/core/KDX_Kinds.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/database/VDB_Database.h"

namespace vd {

// The dialog's four boxes; each stands for one group of transfer kinds.
enum TransferBox_t : int { kBoxMaps = 0, kBoxWaypoints = 1, kBoxRoutes = 2, kBoxTracks = 3 };
inline constexpr int kTransferBoxCount = 4;
using TransferBoxes_t = std::array<bool, kTransferBoxCount>;

// Whether the kinds hold any kind of the box's group: maps {5, 0, 1},
// waypoints {6, 2}, routes {7, 3}, tracks {8, 4}.
bool HasTransferGroup(const kdx::TransferKinds_t& kinds, TransferBox_t box);

// The products of the map set by map kind: 1 for a product whose marker
// (the product record's image format) is 1, 0 for any other, and for a map
// whose product is not installed.
bool IsSecondCategoryMapProduct(std::uint32_t productId, const tdb::ProductDir_t& products);

class TransferChoice_t {
 public:
  // Send: what the database can send. Waypoints count only as user
  // waypoints (classes 0 and 14); everything is ticked to begin with.
  TransferChoice_t(const vdb::Database_t& database, const tdb::ProductDir_t& products);
  // Receive: the four receive kinds, ticked as the settings remember them.
  explicit TransferChoice_t(const kdx::TransferKinds_t& receiveSelection);

  bool IsReceive() const { return m_receive; }
  const kdx::TransferKinds_t& GetDocumentTypes() const { return m_documentTypes; }
  const kdx::TransferKinds_t& GetTicked() const { return m_ticked; }

  // What the device and the document share (nothing without a device); a
  // map set of both kinds offers no maps to a device that takes only the
  // maps whose marker is not 1.
  kdx::TransferKinds_t GetAvailable(const kdx::Device_t* device) const;
  // The available kinds the user has ticked.
  kdx::TransferKinds_t GetPreset(const kdx::Device_t* device) const;
  // Per box: whether its group is among the kinds.
  static TransferBoxes_t GroupsOf(const kdx::TransferKinds_t& kinds);

  // The user ticks or clears a box.
  void SetTicked(TransferBox_t box, bool ticked);

  // The data kinds of the checked boxes: proximity waypoints go with the
  // waypoints in a receive, and in a send when the document has any.
  kdx::DataKinds_t GetSelectedKinds(const TransferBoxes_t& checked) const;

  // Message 2532 naming the first product whose maps the device cannot
  // take; nothing without a device, for a device that takes no maps, or when
  // it takes every kind the map set holds.
  glo::Optional_t<std::wstring> CheckMapSupport(const kdx::Device_t* device) const;

 private:
  bool m_receive;
  const vdb::Database_t* m_database = nullptr;
  const tdb::ProductDir_t* m_products = nullptr;
  kdx::TransferKinds_t m_documentTypes;
  kdx::TransferKinds_t m_ticked;
};

}  // namespace vd
