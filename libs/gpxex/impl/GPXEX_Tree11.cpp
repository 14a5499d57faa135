#include "gpxex/impl/GPXEX_Tree11.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "gpxex/GPXEX_Exception.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/impl/GPXEX_ReadHelpers.h"
#include "gpxex/impl/GPXEX_TrackPointStream.h"
#include "win/WIN_System.h"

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

// Waypoints and routes of a file with more than this many are read on a few
// threads, each element as the root's reading would read it.
constexpr std::size_t kFewestForThreads = 512;
constexpr unsigned kMostThreads = 4;

// Reads each element (the root's waypoints or routes) into its type, on up
// to kMostThreads threads over consecutive ranges; the finished tree is only
// read, and each reading writes to trees of its own. The first failure in
// document order is raised.
template <class Type_t>
std::vector<std::unique_ptr<Type_t>> ReadEach(const std::vector<XERCES_CPP_NAMESPACE::DOMElement*>& elements) {
  std::vector<std::unique_ptr<Type_t>> read(elements.size());
  const unsigned threads = std::clamp(win::GetUsableProcessorCount(), 1u, kMostThreads);
  const std::size_t per = (elements.size() + threads - 1) / threads;
  std::vector<std::exception_ptr> failures(threads);
  auto readRange = [&](unsigned part) {
    try {
      gpx11::ExtensionsOwner_t owner;
      for (std::size_t i = part * per; i < std::min(elements.size(), (part + 1) * per); ++i)
        read[i] = ReadSharingExtensions<Type_t>(*elements[i], owner);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  std::vector<std::thread> started;
  for (unsigned part = 1; part < threads; ++part) {
    try {
      started.emplace_back(readRange, part);
    } catch (const std::system_error&) {
      readRange(part);
    }
  }
  readRange(0);
  for (std::thread& thread : started) thread.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return read;
}

}  // namespace

Gpx11Content_t BuildGpx11Content(XERCES_CPP_NAMESPACE::DOMElement& root, TrackPointStream_t* stream) {
  Gpx11Content_t content;
  if (stream && stream->Failed()) throw InvalidGpxFile_t(__FILE__, __LINE__);
  // Of what the root's own reading builds here, on this thread.
  gpx11::ExtensionsOwner_t owner;
  try {
    if (stream) {
      // The stream took the segments, waypoints and routes out of the tree
      // and read them while the document was parsed.
      content.trackPoints = stream->TakeTracks();
      content.polylinesBuilt = true;
      std::vector<std::unique_ptr<gpx11::wptType>> waypoints = stream->TakeWaypoints();
      std::vector<std::unique_ptr<gpx11::rteType>> routes = stream->TakeRoutes();
      content.waypointEntries = stream->TakeWaypointEntries();
      content.routePointExtensions = stream->TakeRoutePointExtensions();
      content.tree = ReadSharingExtensions<gpx11::gpxType>(root, owner);
      for (auto& waypoint : waypoints) content.tree->wpt().push_back(std::move(waypoint));
      for (auto& route : routes) content.tree->rte().push_back(std::move(route));
      return content;
    }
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
    // The root's own reading of a large file is mostly its waypoints and
    // routes: read apart, taken out of the tree, and put back in order.
    const std::vector<XERCES_CPP_NAMESPACE::DOMElement*> wpts = Gpx11Children(root, ns, u"wpt");
    const std::vector<XERCES_CPP_NAMESPACE::DOMElement*> rtes = Gpx11Children(root, ns, u"rte");
    if (wpts.size() + rtes.size() <= kFewestForThreads) {
      content.tree = ReadSharingExtensions<gpx11::gpxType>(root, owner);
      return content;
    }
    std::vector<std::unique_ptr<gpx11::wptType>> waypoints = ReadEach<gpx11::wptType>(wpts);
    std::vector<std::unique_ptr<gpx11::rteType>> routes = ReadEach<gpx11::rteType>(rtes);
    for (auto* element : wpts) root.removeChild(element)->release();
    for (auto* element : rtes) root.removeChild(element)->release();
    content.tree = ReadSharingExtensions<gpx11::gpxType>(root, owner);
    for (auto& waypoint : waypoints) content.tree->wpt().push_back(std::move(waypoint));
    for (auto& route : routes) content.tree->rte().push_back(std::move(route));
  } catch (const xsd::cxx::exception&) {
    throw InvalidGpxFile_t(__FILE__, __LINE__);
  } catch (const XERCES_CPP_NAMESPACE::DOMException&) {
    // The binding copies extensions into trees of its own, which refuse
    // some names the parser took (those beyond the Basic Multilingual Plane).
    throw InvalidGpxFile_t(__FILE__, __LINE__);
  }
  return content;
}

}  // namespace gpxex::impl
