/*
 * Works out which transfer kinds can be offered, ticked and handed on, for a send or a receive as
 * fixed by the constructor used. The kinds narrow in steps: the document's types, cut to what the
 * device supports, cut again to what is ticked, then folded into the four boxes. Ticks are kept
 * apart from availability, so a kind that one device lacks is still ticked when another is asked
 * about. A send keeps pointers to the database and the product directory, which must outlive the
 * object; a receive leaves both null.
 */
#include "VD_TransferChoice.h"

#include "VD_AppCommands.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kChoiceSource = "VD_TransferDialog";
constexpr unsigned kTextMapsNotSupported = 2532;

// Per box: its send kinds, then its receive kind.
struct BoxKinds_t {
  kdx::TransferKinds_t send;
  kdx::TransferKind_t receive;
};
// The rows are found by the box's number, so they must keep the order of TransferBox_t: kBoxTracks
// (3) takes the last row. The table is built once, on the first call.
const BoxKinds_t& KindsOf(TransferBox_t box) {
  static const std::array<BoxKinds_t, kTransferBoxCount> kinds{{
      {{kdx::kind::kSendMaps, kdx::kind::kSendSecondCategoryMaps}, kdx::kind::kReceiveMaps},
      {{kdx::kind::kSendWaypoints}, kdx::kind::kReceiveWaypoints},
      {{kdx::kind::kSendRoutes}, kdx::kind::kReceiveRoutes},
      {{kdx::kind::kSendTracks}, kdx::kind::kReceiveTracks},
  }};
  glo::Assert(box >= 0 && box < kTransferBoxCount, kChoiceSource, __LINE__);
  return kinds[static_cast<std::size_t>(box)];
}

bool Supports(const kdx::Device_t& device, kdx::TransferKind_t kind) {
  return device.GetSupportedTransfers().count(kind) != 0;
}

}  // namespace

// Looks at the receive kind and the send kinds alike, so the caller need not know the direction.
// One kind is enough: a set with only kSendSecondCategoryMaps already gives true for kBoxMaps.
bool HasTransferGroup(const kdx::TransferKinds_t& kinds, TransferBox_t box) {
  const BoxKinds_t& group = KindsOf(box);
  if (kinds.count(group.receive) != 0) return true;
  for (kdx::TransferKind_t kind : group.send) {
    if (kinds.count(kind) != 0) return true;
  }
  return false;
}

bool IsSecondCategoryMapProduct(std::uint32_t productId, const tdb::ProductDir_t& products) {
  // A map of a product that is no longer installed still goes with the
  // other kind, so the rest of the document can be sent.
  return products.HasProduct(productId) && products.Find(productId).GetRecord().imageFormat == 1;
}

TransferChoice_t::TransferChoice_t(const vdb::Database_t& database, const tdb::ProductDir_t& products)
    : m_receive(false), m_database(&database), m_products(&products) {
  bool second = false, other = false;
  for (const vdb::Map_t& map : database.GetMaps()) {
    (IsSecondCategoryMapProduct(map.productId, products) ? second : other) = true;
    // Once both categories are seen, no further map can change the result.
    if (second && other) break;
  }
  if (second) m_documentTypes.insert(kdx::kind::kSendSecondCategoryMaps);
  if (other) m_documentTypes.insert(kdx::kind::kSendMaps);
  const std::set<int> kinds = GetSendableKinds(database);
  if (kinds.count(kTransferWaypoints) != 0) m_documentTypes.insert(kdx::kind::kSendWaypoints);
  if (kinds.count(kTransferRoutes) != 0) m_documentTypes.insert(kdx::kind::kSendRoutes);
  if (kinds.count(kTransferTracks) != 0) m_documentTypes.insert(kdx::kind::kSendTracks);
  // Kinds the document lacks are ticked too; GetPreset leaves them out because it intersects with
  // the available kinds.
  m_ticked = {kdx::kind::kSendMaps, kdx::kind::kSendSecondCategoryMaps, kdx::kind::kSendWaypoints,
              kdx::kind::kSendRoutes, kdx::kind::kSendTracks};
}

// With no database or products set, the other methods must not reach for them in a receive:
// GetSelectedKinds branches on m_receive first, and CheckMapSupport finds no send kind among these
// types and returns before its assertion.
TransferChoice_t::TransferChoice_t(const kdx::TransferKinds_t& receiveSelection)
    : m_receive(true),
      m_documentTypes{kdx::kind::kReceiveMaps, kdx::kind::kReceiveWaypoints, kdx::kind::kReceiveRoutes,
                      kdx::kind::kReceiveTracks},
      m_ticked(receiveSelection) {}

kdx::TransferKinds_t TransferChoice_t::GetAvailable(const kdx::Device_t* device) const {
  if (device == nullptr) return {};
  kdx::TransferKinds_t available = kdx::IntersectKinds(device->GetSupportedTransfers(), m_documentTypes);
  // The intersection alone would still offer half of a mixed map set. With a document of both map
  // kinds and tracks, and a device that takes kSendMaps and kSendTracks, only kSendTracks is left.
  if (m_documentTypes.count(kdx::kind::kSendMaps) != 0 && m_documentTypes.count(kdx::kind::kSendSecondCategoryMaps) != 0 &&
      Supports(*device, kdx::kind::kSendMaps) && !Supports(*device, kdx::kind::kSendSecondCategoryMaps)) {
    available.erase(kdx::kind::kSendMaps);
    available.erase(kdx::kind::kSendSecondCategoryMaps);
  }
  return available;
}

kdx::TransferKinds_t TransferChoice_t::GetPreset(const kdx::Device_t* device) const {
  return kdx::IntersectKinds(GetAvailable(device), m_ticked);
}

TransferBoxes_t TransferChoice_t::GroupsOf(const kdx::TransferKinds_t& kinds) {
  TransferBoxes_t groups{};
  for (int box = 0; box < kTransferBoxCount; ++box)
    groups[static_cast<std::size_t>(box)] = HasTransferGroup(kinds, static_cast<TransferBox_t>(box));
  return groups;
}

void TransferChoice_t::SetTicked(TransferBox_t box, bool ticked) {
  const BoxKinds_t& group = KindsOf(box);
  // In a send the maps box stands for two kinds, which are ticked and cleared together; in a
  // receive each box changes a single kind.
  const kdx::TransferKinds_t kinds = m_receive ? kdx::TransferKinds_t{group.receive} : group.send;
  for (kdx::TransferKind_t kind : kinds) {
    if (ticked)
      m_ticked.insert(kind);
    else
      m_ticked.erase(kind);
  }
}

kdx::DataKinds_t TransferChoice_t::GetSelectedKinds(const TransferBoxes_t& checked) const {
  bool proximity = false;
  if (checked[kBoxWaypoints]) {
    if (m_receive) {
      proximity = true;
    } else {
      glo::Assert(m_database != nullptr, kChoiceSource, __LINE__);
      // Proximity waypoints have no box or transfer kind here, so the database is asked again at
      // each call.
      proximity = GetSendableKinds(*m_database).count(kTransferProximity) != 0;
    }
  }
  kdx::DataKinds_t kinds;
  if (checked[kBoxMaps]) kinds.insert(kdx::data::kMaps);
  if (checked[kBoxWaypoints]) kinds.insert(kdx::data::kWaypoints);
  if (proximity) kinds.insert(kdx::data::kProximityWaypoints);
  if (checked[kBoxRoutes]) kinds.insert(kdx::data::kRoutes);
  if (checked[kBoxTracks]) kinds.insert(kdx::data::kTracks);
  return kinds;
}

glo::Optional_t<std::wstring> TransferChoice_t::CheckMapSupport(const kdx::Device_t* device) const {
  if (device == nullptr) return {};
  const bool other = Supports(*device, kdx::kind::kSendMaps);
  const bool second = Supports(*device, kdx::kind::kSendSecondCategoryMaps);
  // A device that takes neither map kind gets no message; GetAvailable offers it no maps in the
  // first place.
  if (!other && !second) return {};
  // The first map whose kind the device lacks names its product.
  glo::Optional_t<bool> lacking;
  // From here on the device lacks at most one of the two kinds, so at most one branch applies.
  // True means that the second category is lacking, false that the other kind is, and unset that
  // nothing is: IsSet must be tested before the value.
  if (m_documentTypes.count(kdx::kind::kSendSecondCategoryMaps) != 0 && !second)
    lacking = true;
  else if (m_documentTypes.count(kdx::kind::kSendMaps) != 0 && !other)
    lacking = false;
  if (!lacking.IsSet()) return {};
  glo::Assert(m_database != nullptr && m_products != nullptr, kChoiceSource, __LINE__);
  for (const vdb::Map_t& map : m_database->GetMaps()) {
    // Sorts the maps by the same test as the constructor, so the kind found lacking there matches
    // the map named here.
    if (IsSecondCategoryMapProduct(map.productId, *m_products) != lacking.Get()) continue;
    // A map without an installed product counts as the other kind and can get here; having no
    // product record, it is named by its own text.
    const std::wstring name =
        m_products->HasProduct(map.productId) ? m_products->Find(map.productId).GetName() : map.productText;
    return win::ResourceString_t(kTextMapsNotSupported, kChoiceSource, __LINE__)
        .FormatArgs({name}, kChoiceSource, __LINE__);
  }
  return {};
}

}  // namespace vd
