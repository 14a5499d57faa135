/*
 * Passes each offer straight through to the labeler method of the matching kind, with the
 * arguments unchanged. Points, areas and lines each come in a plain form and a custom one, which
 * adds a label style. No offer is stored or filtered here: whether a feature gets a label is
 * decided inside the labeler during the call.
 */
#pragma once
// The six label operations a map renderer offers a drawn feature to. The
// renderers go through this seam so that what reaches which operation can
// be watched; LabelerOffers_t hands every offer to a labeler.

#include "map/render/MAP_Labeler.h"

namespace map {

// Another implementation can record or count offers without a labeler behind it. Renderers pick
// the custom operation when they have a style to give, since the plain one has no way to carry it.
class LabelOffersIntf_t {
 public:
  virtual ~LabelOffersIntf_t() = default;
  virtual void OfferPoint(LabelMapIntf_t& map, const LabelPoint_t& point, const IconChoice_t& icon) = 0;
  virtual void OfferCustomPoint(LabelMapIntf_t& map, const LabelPoint_t& point, const CustomLabelStyle_t& style,
                                const IconChoice_t& icon) = 0;
  virtual void OfferArea(LabelMapIntf_t& map, const LabelArea_t& area, const ProjectorIntf_t& projector,
                         const gdi::PointBufferList_t& rings, const mat::Polygon_t* clip) = 0;
  virtual void OfferCustomArea(LabelMapIntf_t& map, const LabelArea_t& area, const CustomLabelStyle_t& style,
                               const ProjectorIntf_t& projector, const gdi::PointBufferList_t& rings,
                               const mat::Polygon_t* clip) = 0;
  // The polyline is in screen coordinates, and a null clip means no clipping. The detailed flag
  // selects which text the labeler asks the map for.
  virtual void OfferLine(LabelMapIntf_t& map, const LabelLine_t& line, const ProjectorIntf_t& projector,
                         const gdi::PointBuffer_t& polyline, const mat::Polygon_t* clip, bool detailed) = 0;
  virtual void OfferCustomLine(LabelMapIntf_t& map, const LabelLine_t& line, const CustomLabelStyle_t& style,
                               const ProjectorIntf_t& projector, const gdi::PointBuffer_t& polyline,
                               const mat::Polygon_t* clip, bool detailed) = 0;
};

// Holds no state of its own beyond the reference, so several of these can share one labeler and
// their offers end up together.
class LabelerOffers_t : public LabelOffersIntf_t {
 public:
  // The labeler is borrowed, not owned, and must outlive this object.
  explicit LabelerOffers_t(Labeler_t& labeler) : m_labeler(labeler) {}
  Labeler_t& GetLabeler() { return m_labeler; }
  void OfferPoint(LabelMapIntf_t& map, const LabelPoint_t& point, const IconChoice_t& icon) override {
    m_labeler.AddPointLabel(map, point, icon);
  }
  void OfferCustomPoint(LabelMapIntf_t& map, const LabelPoint_t& point, const CustomLabelStyle_t& style,
                        const IconChoice_t& icon) override {
    m_labeler.AddCustomPointLabel(map, point, style, icon);
  }
  void OfferArea(LabelMapIntf_t& map, const LabelArea_t& area, const ProjectorIntf_t& projector,
                 const gdi::PointBufferList_t& rings, const mat::Polygon_t* clip) override {
    m_labeler.AddAreaLabel(map, area, projector, rings, clip);
  }
  void OfferCustomArea(LabelMapIntf_t& map, const LabelArea_t& area, const CustomLabelStyle_t& style,
                       const ProjectorIntf_t& projector, const gdi::PointBufferList_t& rings,
                       const mat::Polygon_t* clip) override {
    m_labeler.AddCustomAreaLabel(map, area, style, projector, rings, clip);
  }
  void OfferLine(LabelMapIntf_t& map, const LabelLine_t& line, const ProjectorIntf_t& projector,
                 const gdi::PointBuffer_t& polyline, const mat::Polygon_t* clip, bool detailed) override {
    m_labeler.AddLineLabel(map, line, projector, polyline, clip, detailed);
  }
  void OfferCustomLine(LabelMapIntf_t& map, const LabelLine_t& line, const CustomLabelStyle_t& style,
                       const ProjectorIntf_t& projector, const gdi::PointBuffer_t& polyline,
                       const mat::Polygon_t* clip, bool detailed) override {
    m_labeler.AddCustomLineLabel(map, line, style, projector, polyline, clip, detailed);
  }

 private:
  Labeler_t& m_labeler;
};

}  // namespace map
