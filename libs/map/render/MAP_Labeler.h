#pragma once
// What the map renderers hand their labels to. The adding operations build
// a label from a map feature (text, priority by feature category, place on
// the screen) and offer it with AddLabel; features below the labeler's
// minimum label priority, or with no place on the screen, give none.

#include <cstdint>
#include <optional>

#include "gdi/GDI_Types.h"
#include "map/features/MAP_LabelSource.h"
#include "map/render/MAP_Label.h"

namespace mat {
class Polygon_t;
}

namespace map {

class ProjectorIntf_t;

class Labeler_t {
 public:
  virtual ~Labeler_t() = default;
  virtual void Clear() = 0;
  virtual void AddLabel(const Label_t& label) = 0;
  // Draws the labels of at least that priority.
  virtual void DrawLabels(std::uint32_t minimumPriority) = 0;

  void SetMinimumLabelPriority(std::int32_t priority) { m_minimumPriority = priority; }
  std::int32_t GetMinimumLabelPriority() const { return m_minimumPriority; }

  void AddPointLabel(LabelMapIntf_t& map, const LabelPoint_t& point, const IconChoice_t& icon);
  void AddCustomPointLabel(LabelMapIntf_t& map, const LabelPoint_t& point, const CustomLabelStyle_t& style,
                           const IconChoice_t& icon);
  // The clip polygon (screen pixels) is the label information's, when given.
  void AddAreaLabel(LabelMapIntf_t& map, const LabelArea_t& area, const ProjectorIntf_t& projector,
                    const gdi::PointBufferList_t& rings, const mat::Polygon_t* clip);
  void AddCustomAreaLabel(LabelMapIntf_t& map, const LabelArea_t& area, const CustomLabelStyle_t& style,
                          const ProjectorIntf_t& projector, const gdi::PointBufferList_t& rings,
                          const mat::Polygon_t* clip);
  void AddLineLabel(LabelMapIntf_t& map, const LabelLine_t& line, const ProjectorIntf_t& projector,
                    const gdi::PointBuffer_t& polyline, const mat::Polygon_t* clip, bool detailed);
  void AddCustomLineLabel(LabelMapIntf_t& map, const LabelLine_t& line, const CustomLabelStyle_t& style,
                          const ProjectorIntf_t& projector, const gdi::PointBuffer_t& polyline,
                          const mat::Polygon_t* clip, bool detailed);

 private:
  bool BelowMinimum(std::uint32_t priority) const { return priority < std::uint32_t(m_minimumPriority); }
  // The priority of a point that passed the minimum, or none.
  std::optional<std::uint32_t> PointPriority(const LabelPoint_t& point) const;
  void OfferAreaLabel(LabelMapIntf_t& map, const LabelArea_t& area, std::uint32_t category, std::int32_t sizeCode,
                      const glo::Optional_t<gdi::Color_t>& colour, std::uint32_t priority,
                      const ProjectorIntf_t& projector, const gdi::PointBufferList_t& rings, const mat::Polygon_t* clip);
  void OfferLineLabel(LabelMapIntf_t& map, const LabelLine_t& line, const CustomLabelStyle_t* style,
                      const ProjectorIntf_t& projector, const gdi::PointBuffer_t& polyline, const mat::Polygon_t* clip,
                      bool detailed);

  std::int32_t m_minimumPriority = 0;
};

}  // namespace map
