#pragma once
// A KML 2.2 document as the custom maps use it: its name and its ground
// overlays, bound from a validated file; the rest of a file is ignored.

#include <memory>
#include <string>
#include <vector>

#include "vdb/records/VDB_KmlOverlayData.h"

namespace kml22 {
class DocumentType;
class GroundOverlayType;
// The names under which the images of the record's ground overlays go into
// an archive's "files" folder, in record order: the file name of each image
// as one safe path component, made distinct without regard to letter case
// (the second "a.png" becomes "a-2.png"). Empty for a ground overlay whose
// image cannot be located.
std::vector<glo::Optional_t<std::wstring>> GetArchiveImageNames(const vdb::KmlOverlayData_t& overlay);

}  // namespace kml22

namespace kml {

// Bound elements are never changed once read, so lists of them share them.
using GroundOverlayList_t = std::vector<std::shared_ptr<const kml22::GroundOverlayType>>;
using DocumentList_t = std::vector<std::shared_ptr<const kml22::DocumentType>>;

class DocumentIntf_t {
 public:
  virtual ~DocumentIntf_t() = default;
  // True when the document holds no ground overlay.
  virtual bool IsEmpty() const = 0;
  virtual std::wstring GetName() const = 0;
  // Writes the document as KML 2.2: a Document (in the KML 2.2 namespace,
  // with the published schema location) of one GroundOverlay per ground
  // overlay, through a temporary file that replaces the file when complete.
  // kml::Exception_t for a document without ground overlays.
  virtual void Write(const std::wstring& path) const = 0;
  // Replaces the ground overlays by those of the record; an icon's href
  // becomes "files/" + the image's name in the archive
  // (GetArchiveImageNames). vdb::InvalidOverlay_t for an icon whose image
  // cannot be located.
  virtual void SetOverlayData(const vdb::KmlOverlayData_t& overlay) = 0;
  // Appends one database record per ground overlay, in order; kmlPath is
  // the file the overlays came from, relocationFolder the folder (relative
  // to the overlay image folder) that images not found beside it go to.
  virtual void GetGroundOverlayRecords(std::vector<vdb::KmlGroundOverlay_t>& records, const std::wstring& kmlPath,
                                       const std::wstring& relocationFolder) const = 0;
  // The ground overlays.
  virtual GroundOverlayList_t GetGroundOverlays() const = 0;
};

class Document2x_t : public DocumentIntf_t {
 public:
  // No ground overlays; named "Untitled" (11658).
  Document2x_t();
  // The name is the text of the first document that has a name element; when
  // there is none, or its text is empty, the file name of the path without
  // extension; when that is empty too, "Untitled".
  Document2x_t(const std::wstring& path, const DocumentList_t& documents, GroundOverlayList_t groundOverlays);

  bool IsEmpty() const override { return m_groundOverlays.empty(); }
  std::wstring GetName() const override { return m_name; }
  void Write(const std::wstring& path) const override;
  void SetOverlayData(const vdb::KmlOverlayData_t& overlay) override;
  void GetGroundOverlayRecords(std::vector<vdb::KmlGroundOverlay_t>& records, const std::wstring& kmlPath,
                               const std::wstring& relocationFolder) const override;
  GroundOverlayList_t GetGroundOverlays() const override;

  const std::wstring& GetFilePath() const { return m_filePath; }
  void SetFilePath(const std::wstring& path) { m_filePath = path; }

 private:
  GroundOverlayList_t m_groundOverlays;
  std::wstring m_filePath;
  std::wstring m_name;
};

// The names under which the images of the record's ground overlays go into
// an archive's "files" folder, in record order: the file name of each image
// as one safe path component, made distinct without regard to letter case
// (the second "a.png" becomes "a-2.png"). Empty for a ground overlay whose
// image cannot be located.
std::vector<glo::Optional_t<std::wstring>> GetArchiveImageNames(const vdb::KmlOverlayData_t& overlay);

}  // namespace kml
