#include "gpxex/GPXEX_Document.h"

#include <ostream>

#include "glo/GLO_Exception.h"

#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/GPXEX_Exception.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "gpxex/impl/GPXEX_ReleaseLater.h"
#include "gpxex/impl/GPXEX_TrackPointStream.h"
#include "gpxex/impl/GPXEX_Tree11.h"
#include "xml/XML_Streams.h"

namespace gpxex {

namespace {

// Parses against one version's schema; the root must be in its namespace.
// The reader (and its DOM) is handed to `build` and released after it.
template <class Build_t>
void ReadGpxVersion(xml::IStream_t& input, const wchar_t* ns, int schema, std::int32_t& codePage, Build_t build,
                    xml::ElementStreamIntf_t* stream = nullptr) {
  MakeSchemaSet();  // makes the carried schemas loadable
  xml::Reader_t reader(input, xml::SchemaList_t{{ns, schema}}, xml::Doctype_t::kAllowed, stream);
  const xml::DomElement_t root = reader.GetDocumentElement();
  if (root.GetNamespaceURI().GetOrEmpty() != ns) throw InvalidGpxFile_t(__FILE__, __LINE__);
  build(*root.Get());
  // An encoding without a code page of its own keeps the one the document had.
  const glo::Optional_t<std::int32_t> declared = reader.GetDeclaredCodePage();
  if (declared.IsSet()) codePage = declared.Get();
}

}  // namespace

void Document_t::Write(std::ostream& out) const {
  glo::Assert(!m_text.empty(), __FILE__, __LINE__);
  out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
}

Document10_t::Document10_t() = default;
Document10_t::Document10_t(std::unique_ptr<gpx10::Gpx_t> tree) : m_tree(std::move(tree)) {}
Document10_t::~Document10_t() = default;

void Document10_t::Read(xml::IStream_t& input) {
  ReadGpxVersion(input, kGpx10Namespace, kGpx10Schema, m_codePage,
                 [this](XERCES_CPP_NAMESPACE::DOMElement& root) { m_tree = impl::BuildGpx10Tree(root); });
}

Document11_t::Document11_t() = default;
Document11_t::Document11_t(std::unique_ptr<gpx11::gpxType> tree, std::vector<vdb::Track_t> trackPoints,
                           std::vector<std::unique_ptr<WaypointEntry_t>> waypointEntries)
    : m_tree(std::move(tree)), m_trackPoints(std::move(trackPoints)), m_waypointEntries(std::move(waypointEntries)) {}
Document11_t::Document11_t(std::unique_ptr<gpx11::gpxType> tree, std::vector<vdb::Track_t> trackPoints,
                           std::vector<std::unique_ptr<WaypointEntry_t>> waypointEntries,
                           std::vector<std::unique_ptr<impl::RoutePointExtensions_t>> routePointExtensions,
                           bool polylinesBuilt)
    : m_tree(std::move(tree)),
      m_trackPoints(std::move(trackPoints)),
      m_waypointEntries(std::move(waypointEntries)),
      m_routePointExtensions(std::move(routePointExtensions)),
      m_polylinesBuilt(polylinesBuilt) {}
Document11_t::~Document11_t() {
  // A large file's tree (thousands of bindings and extension elements) is
  // freed after the import rather than before it is shown.
  constexpr std::size_t kFewestReleasedLater = 512;
  if (!m_tree || m_tree->wpt().size() + m_tree->rte().size() < kFewestReleasedLater) return;
  struct Held_t {
    std::unique_ptr<gpx11::gpxType> tree;
    std::vector<vdb::Track_t> trackPoints;
    std::vector<std::unique_ptr<WaypointEntry_t>> waypointEntries;
    std::vector<std::unique_ptr<impl::RoutePointExtensions_t>> routePointExtensions;
  };
  // The waypoints' bindings, most of the tree, are freed one by one; once
  // the process ends, what is left is the system's to free.
  struct Content_t {
    explicit Content_t(std::unique_ptr<Held_t> held) : held(std::move(held)) {}
    Content_t(Content_t&&) = default;
    ~Content_t() {
      if (!held) return;
      gpx11::gpxType::wpt_sequence& wpts = held->tree->wpt();
      for (auto it = wpts.begin(); it != wpts.end();) {
        if (impl::ReleaseIsAbandoned()) {
          (void)held.release();
          return;
        }
        std::unique_ptr<gpx11::wptType> waypoint;
        it = wpts.detach(it, waypoint, false);
      }
    }
    std::unique_ptr<Held_t> held;
  };
  impl::ReleaseLater(std::make_unique<impl::Released_t<Content_t>>(Content_t(std::make_unique<Held_t>(
      Held_t{std::move(m_tree), std::move(m_trackPoints), std::move(m_waypointEntries),
             std::move(m_routePointExtensions)}))));
}

void Document11_t::Read(xml::IStream_t& input) {
  impl::TrackPointStream_t trackPoints;
  ReadGpxVersion(
      input, kGpx11Namespace, kGpx11Schema, m_codePage,
      [this, &trackPoints](XERCES_CPP_NAMESPACE::DOMElement& root) {
        impl::Gpx11Content_t content = impl::BuildGpx11Content(root, &trackPoints);
        m_tree = std::move(content.tree);
        m_trackPoints = std::move(content.trackPoints);
        m_waypointEntries = std::move(content.waypointEntries);
        m_routePointExtensions = std::move(content.routePointExtensions);
        m_polylinesBuilt = content.polylinesBuilt;
      },
      &trackPoints);
}

}  // namespace gpxex
