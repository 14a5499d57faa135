#pragma once
// A GPX file held in memory: one document class per GPX version behind one
// interface, so that callers never name a version. The binding trees stay
// out of this header (they pull in the parser's headers).

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include <vector>

#include "gpxex/GPXEX_WaypointEntry.h"

namespace vdb {
class Database_t;
class Track_t;
}
namespace thr {
class CancelRequested_t;
}
namespace xml {
class IStream_t;
}
namespace gpx10 {
class Gpx_t;
}
namespace gpx11 {
class gpxType;
}

namespace gpxex {

namespace impl {
struct RoutePointExtensions_t;
}

class DocumentIntf_t {
 public:
  virtual ~DocumentIntf_t() = default;
  // True when no tree is held.
  virtual bool IsEmpty() const = 0;
  // Parses the stream against this version's schema alone and takes its tree.
  // A root outside the version's namespace, or content the binding cannot
  // take, raises gpxex::InvalidGpxFile_t; parse failures pass as
  // xml::ParseException_t. The code page becomes the one the document
  // declares, or stays when the declared encoding has none.
  virtual void Read(xml::IStream_t& input) = 0;
  // Writes the text FromDatabase made (a failed check without it).
  virtual void Write(std::ostream& out) const = 0;
  // Replaces the content by the database's user waypoints (types 0 and 14),
  // routes and tracks in table order, held as the file's text (UTF-8, CR LF).
  virtual void FromDatabase(const vdb::Database_t& database) = 0;
  // Stores the content's waypoints, then routes, then tracks, each in file
  // order, in the database it is given: a caller that must not lose its
  // data on a failure half-way passes a fresh database and takes it over on
  // success. A document without tree is a failed check (glo::Assert_t).
  virtual void ToDatabase(vdb::Database_t& database) const = 0;
  // The code page link addresses are decoded in: 65001 unless Read set it.
  virtual std::int32_t GetCodePage() const = 0;
};

class Document_t : public DocumentIntf_t {
 public:
  static constexpr std::int32_t kDefaultCodePage = 65001;

  std::int32_t GetCodePage() const override { return m_codePage; }
  void Write(std::ostream& out) const override;

 protected:
  std::int32_t m_codePage = kDefaultCodePage;
  // What FromDatabase wrote.
  std::string m_text;
};

class Document10_t : public Document_t {
 public:
  // An empty document, to be filled for writing.
  Document10_t();
  // Takes the tree; a null tree makes an empty document.
  explicit Document10_t(std::unique_ptr<gpx10::Gpx_t> tree);
  ~Document10_t() override;

  bool IsEmpty() const override { return !m_tree && m_text.empty(); }
  void Read(xml::IStream_t& input) override;
  // GPX 1.0 has no extensions: only positions, elevations, times, names,
  // comments, first links and symbols are written.
  void FromDatabase(const vdb::Database_t& database) override;
  void ToDatabase(vdb::Database_t& database) const override;

  // The held tree; null when empty.
  const gpx10::Gpx_t* GetTree() const { return m_tree.get(); }

 private:
  std::unique_ptr<gpx10::Gpx_t> m_tree;
};

class Document11_t : public Document_t {
 public:
  // An empty document, to be filled for writing.
  Document11_t();
  // Takes the tree and the points of its tracks (one entry per trk, whose
  // segments the tree leaves out); a null tree makes an empty document.
  // The entries of its waypoints may come read already (for the default
  // code page, a null one where it was not read), one per wpt.
  Document11_t(std::unique_ptr<gpx11::gpxType> tree, std::vector<vdb::Track_t> trackPoints,
               std::vector<std::unique_ptr<WaypointEntry_t>> waypointEntries = {});
  // The same with the extensions of its routes' points read already, one
  // per rte (a null one where they were not read), and with the tracks'
  // polylines built from their points when polylinesBuilt is set.
  Document11_t(std::unique_ptr<gpx11::gpxType> tree, std::vector<vdb::Track_t> trackPoints,
               std::vector<std::unique_ptr<WaypointEntry_t>> waypointEntries,
               std::vector<std::unique_ptr<impl::RoutePointExtensions_t>> routePointExtensions,
               bool polylinesBuilt = false);
  ~Document11_t() override;

  // Empty until Read, the factory or FromDatabase gives it content.
  bool IsEmpty() const override { return !m_tree && m_text.empty(); }
  void Read(xml::IStream_t& input) override;
  void ToDatabase(vdb::Database_t& database) const override;

  // With the maker's and the geocache extensions.
  void FromDatabase(const vdb::Database_t& database) override;
  // The same, stopping between records once cancellation is requested; the
  // content is then complete but holds only the records written so far.
  void FromDatabase(const vdb::Database_t& database, thr::CancelRequested_t& cancel);
  // The held tree (without track segments); null when empty.
  const gpx11::gpxType* GetTree() const { return m_tree.get(); }

 private:
  void FromDatabase(const vdb::Database_t& database, thr::CancelRequested_t* cancel);

  std::unique_ptr<gpx11::gpxType> m_tree;
  // What the reading made ready for the import is handed to the first
  // database the content is stored in: the tracks' polylines (built again
  // by the database for a later one) and the waypoints' entries (read
  // again from the tree).
  mutable std::vector<vdb::Track_t> m_trackPoints;
  mutable std::vector<std::unique_ptr<WaypointEntry_t>> m_waypointEntries;
  std::vector<std::unique_ptr<impl::RoutePointExtensions_t>> m_routePointExtensions;
  bool m_polylinesBuilt = false;
};

}  // namespace gpxex
