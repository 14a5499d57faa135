/*
 * Runs a trim through a fresh back end on each call and estimates the size of the result. The map
 * ids are sorted and stripped of duplicates first, since the back end searches them as an
 * ascending list.
 */
#include "trf/TRF_Trimmer.h"

#include <algorithm>
#include <cmath>

#include "trf/TRF_Exception.h"
#include "trf/TRF_TrimmerBackEnd.h"

namespace trf {

Trimmer_t::Trimmer_t(Context_t& context) : m_context(context) {
  TRF_CHECK(MDB_file_is_open(context.file), "TRF file pointer is NULL in trf::Trimmer_t constructor");
}

void Trimmer_t::Trim(const std::wstring& path, const std::vector<std::uint32_t>& mapIds, ProgressCallback_t callback,
                     void* callbackContext) {
  std::vector<std::uint32_t> sorted = mapIds;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  TRF_TrimmerBackEnd_t backEnd(m_context);
  backEnd.Trim(path, sorted, callback, callbackContext);
  m_empty = backEnd.IsEmpty();
}

std::uint32_t Trimmer_t::EstimateSize(const std::vector<std::uint32_t>& mapIds) {
  if (m_context.extra_limit == 0) return 0;
  const std::uint32_t e = EstimateSelectedInfoSize(m_context, mapIds);
  const std::int64_t s = MDB_file_seek(m_context.file, 0, 2);
  if (s <= 0) return 0;
  // The selection's share scales the file size, and a tenth is added: 250 of 1000 in a file of
  // 1,000,000 bytes gives 250,000, then 275,000.
  const double share = static_cast<double>(e) / static_cast<double>(m_context.extra_limit);
  const double bytes = std::trunc(static_cast<double>(s) * share);
  const double estimate = std::trunc(bytes * static_cast<double>(1.1f));
  return estimate >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(estimate);
}

}  // namespace trf
