#pragma once
// The labeler of one tile on a tile worker: keeps a bounded number of the
// tile's best labels (those with a label id) and all labels without one,
// drops labels outside the tile, and writes them into the tile.

#include <cstdint>
#include <vector>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "map/render/MAP_Labeler.h"

namespace bin {
class istream;
class ostream;
}  // namespace bin

namespace map {

class SimpleLabeler_t : public Labeler_t {
 public:
  // The screen rectangle only sizes the capacity: by the map font's height
  // and the "LabelQuantity" setting (-1 a quarter, 1 four times), at least 1.
  SimpleLabeler_t(const gdi::Rect_t& screenRect, const geo::Box_t& filterBox);
  // The same with the font height and label quantity given.
  SimpleLabeler_t(const gdi::Rect_t& screenRect, const geo::Box_t& filterBox, std::int32_t fontHeight,
                  std::int32_t labelQuantity);

  static std::uint32_t Capacity(const gdi::Rect_t& screenRect, std::int32_t fontHeight, std::int32_t labelQuantity);

  void Clear() override;
  void AddLabel(const Label_t& label) override;
  void DrawLabels(std::uint32_t /*minimumPriority*/) override {}

  // Ranks the labels with an id, best first, and keeps the capacity's worth.
  void SortLabels();
  // Sorts, then offers the ranked and then the unranked labels.
  void TransferLabels(Labeler_t& target);
  // Sorts, then writes the count and every ranked and unranked label, texts
  // in UTF-8: the labels block of a tile.
  void WriteLabels(bin::ostream& stream);

  std::uint32_t GetCapacity() const { return m_capacity; }
  const std::vector<Label_t>& GetRankedLabels() const { return m_ranked; }
  const std::vector<Label_t>& GetUnrankedLabels() const { return m_unranked; }

 private:
  std::uint32_t m_capacity;
  geo::Box_t m_filterBox;
  bool m_sorted = true;
  std::vector<Label_t> m_ranked;
  std::vector<Label_t> m_unranked;
};

// Reads a labels block as WriteLabels writes it. The count comes from a
// file: one that more records than the bytes left could hold (a record has
// at least 35 bytes) fails the stream before anything is reserved, as does a
// record cut short. False, with the labels left empty, when the block is bad.
bool ReadLabelBlock(bin::istream& stream, std::vector<Label_t>& labels);

}  // namespace map
