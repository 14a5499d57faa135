/*
 * Keeps the recent results as subkeys of one registry key and turns them back into result objects.
 * Storing removes an equal older entry, trims the list to make room and then writes the new one;
 * loading trims and then reads what is left. Entries that do not read back are deleted on the way.
 */
#include "fnd/FND_RecentResults.h"

#include <string>

#include "fnd/FND_MapResult.h"
#include "fnd/FND_PointResult.h"
#include "fnd/FND_Registry.h"
#include "fnd/FND_Result.h"
#include "fnd/FND_StreetResult.h"
#include "glo/GLO_Time.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_Exception.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace fnd {

namespace {

const wchar_t kKindValue[] = L"IntfType";

// The entry's result, or none when it does not read back: no kind or one
// this store does not know, a value missing or of another type or size, a
// product no longer installed, or a map that fails.
std::unique_ptr<ResultIntf_t> ReadEntry(mpl::MapFactory_t& factory, const win::RegKey_t& entry) {
  try {
    if (!entry.HasValue(kKindValue)) return nullptr;
    std::int32_t kind = 0;
    entry.GetValue(kKindValue, win::kRegBinary, &kind, sizeof kind);
    return ReadResult(factory, entry, kind);
  } catch (const InvalidResult_t&) {
  } catch (const tdb::BadProductInstallation_t&) {
  } catch (const mpl::Exception_t&) {
  } catch (const win::RegException_t&) {
  }
  // The callers delete an entry for which this returns null, so another exception type caught
  // above would also widen what is removed from the registry.
  return nullptr;
}

}  // namespace

// The kind picks the class, whose constructor reads the remaining values. A new class that is
// saved needs a case here, or its entries count as unreadable and are deleted.
std::unique_ptr<ResultIntf_t> ReadResult(mpl::MapFactory_t& factory, const win::RegKey_t& entry, std::int32_t kind) {
  switch (kind) {
    case kAreaResult: return std::make_unique<AreaResult_t>(entry);
    case kJpnAddressResult: return std::make_unique<JpnAddressResult_t>(entry);
    case kMdbCityResult: return std::make_unique<MdbCityResult_t>(entry);
    case kPointResult: return std::make_unique<PointResult_t>(entry, factory);
    case kStreetResult: return std::make_unique<StreetResult_t>(entry);
    case kLevelAddressResult: return std::make_unique<LevelAddressResult_t>(entry);
    default: return nullptr;
  }
}

bool EraseRecentDuplicate(const win::RegKey_t& recentKey, const ResultIntf_t& result) {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  // Runs from the last index down because deleting a subkey shifts those after it. Three entries
  // are visited as 2, 1, 0, and an empty key skips the loop.
  for (std::uint32_t i = recentKey.GetSubKeyCount(); i-- > 0;) {
    const win::RegKey_t entry(recentKey, i);
    const std::unique_ptr<ResultIntf_t> stored = ReadEntry(factory, entry);
    if (stored && result.IsEqual(*stored)) {
      recentKey.DeleteKeyTree(entry.GetName());
      return true;
    }
    if (!stored) recentKey.DeleteKeyTree(entry.GetName());
  }
  return false;
}

void StoreRecentResult(const win::RegKey_t& recentKey, const ResultIntf_t& result, std::uint16_t maxRecent,
                       std::int64_t seconds) {
  // Other results leave the key untouched, with nothing erased or trimmed.
  if (!result.IsMapResult()) return;
  // The new entry takes one place unless it replaces its duplicate; with
  // MaxRecent 0 the limit wraps as the stored 16-bit value does.
  const std::uint16_t keep =
      EraseRecentDuplicate(recentKey, result) ? maxRecent : static_cast<std::uint16_t>(maxRecent - 1);
  // With a limit of 10 and no duplicate, 9 entries are kept and the new one makes 10. Trimming
  // comes before the new entry exists, so it cannot remove it.
  TrimRecentResults(recentKey, keep);
  result.SaveToRegistry(CreateRecentEntry(recentKey, seconds));
}

void StoreRecentResult(const win::RegKey_t& recentKey, const ResultIntf_t& result) {
  StoreRecentResult(recentKey, result, Registry_t::Instance().maxRecent.Get(), glo::Time_t().GetSeconds());
}

void LoadRecentResults(const win::RegKey_t& recentKey, ResultVector_t& results, std::uint16_t maxRecent) {
  results.Clear();
  TrimRecentResults(recentKey, maxRecent);
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  // Results are added from the highest index to the lowest, an order in which deleting an
  // unreadable entry does not disturb those still to be read.
  for (std::uint32_t i = recentKey.GetSubKeyCount(); i-- > 0;) {
    const win::RegKey_t entry(recentKey, i);
    std::unique_ptr<ResultIntf_t> stored = ReadEntry(factory, entry);
    if (!stored) {
      recentKey.DeleteKeyTree(entry.GetName());
      continue;
    }
    // The pointer is given up here, so the vector has to own the result from now on.
    results.PushBack(stored.release());
  }
}

void LoadRecentResults(const win::RegKey_t& recentKey, ResultVector_t& results) {
  LoadRecentResults(recentKey, results, Registry_t::Instance().maxRecent.Get());
}

}  // namespace fnd
