#pragma once
// The store of recently found places: one entry a confirmed map result,
// named by the time it was stored, newest last in name order. Entries that
// no longer read back (a product removed, a value gone) are dropped when
// they are met.

#include <cstdint>
#include <memory>

#include "glo/GLO_PointerVector.h"

namespace mpl {
class MapFactory_t;
}

namespace win {
class RegKey_t;
}

namespace fnd {

class ResultIntf_t;

using ResultVector_t = glo::PointerVector_t<ResultIntf_t>;

// The stored result of the kind (IntfType), read from the entry; none for a
// kind this store does not know. A point result opens its map through the
// factory.
std::unique_ptr<ResultIntf_t> ReadResult(mpl::MapFactory_t& factory, const win::RegKey_t& entry, std::int32_t kind);

// Deletes the entry equal to the result (true), and every entry met that
// does not read back.
bool EraseRecentDuplicate(const win::RegKey_t& recentKey, const ResultIntf_t& result);

// Stores a map result under the time (seconds since 1970), keeping at most
// maxRecent entries with it; the same place stored before leaves its older
// entry. Results that are no map results are not stored.
void StoreRecentResult(const win::RegKey_t& recentKey, const ResultIntf_t& result, std::uint16_t maxRecent,
                       std::int64_t seconds);
// The same now, with the find settings' MaxRecent.
void StoreRecentResult(const win::RegKey_t& recentKey, const ResultIntf_t& result);

// The stored results, newest first, after trimming to maxRecent entries.
void LoadRecentResults(const win::RegKey_t& recentKey, ResultVector_t& results, std::uint16_t maxRecent);
// The same with the find settings' MaxRecent.
void LoadRecentResults(const win::RegKey_t& recentKey, ResultVector_t& results);

}  // namespace fnd
