#include "gpxex/impl/GPXEX_Tree11.h"

#include <xercesc/dom/DOMNode.hpp>

#include "gpxex/GPXEX_Exception.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/impl/GPXEX_ReadHelpers.h"
#include "gpxex/impl/GPXEX_TrackPointStream.h"

namespace gpxex::impl {

vdb::Trackpoint_t MakeTrackpoint(const gpx11::wptType& trkpt) {
  vdb::Trackpoint_t point(ReadPosition(trkpt.lat(), trkpt.lon(), trkpt.ele()), ReadTime(trkpt.time()));
  if (!trkpt.extensions().present()) return point;
  const auto& elements = trkpt.extensions()->any();
  auto applyTemperatureAndDepth = [&point](const auto& extension) {
    if (extension.Temperature().present()) point.temperature = static_cast<double>(*extension.Temperature());
    if (extension.Depth().present()) point.depth = static_cast<double>(*extension.Depth());
  };
  if (const auto v2 =
          FindExtension<gpxx2::TrackPointExtension_t>(elements, kGpxExtensionsV2Namespace, kTrackPointExtension)) {
    applyTemperatureAndDepth(*v2);
  } else if (const auto v3 = FindExtension<gpxx3::TrackPointExtension_t>(elements, kGpxExtensionsV3Namespace,
                                                                         kTrackPointExtension)) {
    applyTemperatureAndDepth(*v3);
  } else if (const auto v1 = FindExtension<trkx1::TrackPointExtension_t>(
                 elements, kTrackPointExtensionV1Namespace, kTrackPointExtension)) {
    if (v1->atemp().present()) point.value6 = static_cast<double>(*v1->atemp());
    if (v1->wtemp().present()) point.value5 = static_cast<double>(*v1->wtemp());
    if (v1->depth().present()) point.depth = static_cast<double>(*v1->depth());
    if (v1->hr().present()) point.byte7 = static_cast<std::uint8_t>(*v1->hr());
    if (v1->cad().present()) point.byte8 = static_cast<std::uint8_t>(*v1->cad());
  }
  return point;
}

namespace {

// The element children of a node with this local name in the GPX 1.1
// namespace.
std::vector<XERCES_CPP_NAMESPACE::DOMElement*> Gpx11Children(const XERCES_CPP_NAMESPACE::DOMNode& parent,
                                                            const std::u16string& ns, const std::u16string& name) {
  std::vector<XERCES_CPP_NAMESPACE::DOMElement*> out;
  for (auto* child = parent.getFirstChild(); child; child = child->getNextSibling()) {
    if (child->getNodeType() != XERCES_CPP_NAMESPACE::DOMNode::ELEMENT_NODE) continue;
    auto* element = static_cast<XERCES_CPP_NAMESPACE::DOMElement*>(child);
    if (IsElementNamed(*element, ns, name)) out.push_back(element);
  }
  return out;
}

}  // namespace

Gpx11Content_t BuildGpx11Content(XERCES_CPP_NAMESPACE::DOMElement& root, TrackPointStream_t* stream) {
  Gpx11Content_t content;
  if (stream && stream->Failed()) throw InvalidGpxFile_t(__FILE__, __LINE__);
  try {
    if (stream) {
      content.trackPoints = stream->TakeTracks();
    } else {
      const std::u16string ns = ToUtf16(kGpx11Namespace);
      for (auto* trk : Gpx11Children(root, ns, u"trk")) {
        vdb::Track_t track;
        for (auto* segment : Gpx11Children(*trk, ns, u"trkseg")) {
          for (auto* trkpt : Gpx11Children(*segment, ns, u"trkpt"))
            track.AppendTrackpoint(MakeTrackpoint(gpx11::wptType(*trkpt)));
          trk->removeChild(segment)->release();
        }
        content.trackPoints.push_back(std::move(track));
      }
    }
    content.tree = std::make_unique<gpx11::gpxType>(root);
  } catch (const xsd::cxx::exception&) {
    throw InvalidGpxFile_t(__FILE__, __LINE__);
  }
  return content;
}

}  // namespace gpxex::impl
