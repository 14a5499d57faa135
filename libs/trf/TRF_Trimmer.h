#pragma once
// The traffic subfile trimmer of map sets: a copy of a product's traffic
// subfile that holds only the locations on the selected map tiles and what
// they refer to, renumbered into a complete subfile of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "trf/TRF_Reader.h"

namespace trf {

// Percent done (0-100) and the caller's context; false asks to stop.
using ProgressCallback_t = bool (*)(std::uint8_t percent, void* context);

class Trimmer_t {
 public:
  // The context stays the caller's and open while the trimmer is used.
  explicit Trimmer_t(Context_t& context);
  virtual ~Trimmer_t() = default;

  // Writes the trimmed copy to `path` (through a temporary file beside it),
  // or nothing when no location is kept. A failure or a stop leaves no file
  // of this call behind.
  void Trim(const std::wstring& path, const std::vector<std::uint32_t>& mapIds, ProgressCallback_t callback,
            void* callbackContext);
  // True when the last Trim wrote no file.
  bool IsEmpty() const { return m_empty; }
  // The expected size of the trimmed file in bytes.
  std::uint32_t EstimateSize(const std::vector<std::uint32_t>& mapIds);

 private:
  Context_t& m_context;
  bool m_empty = false;
};

}  // namespace trf
