#pragma once
// The KML 2.1 view file that Google Earth opens: a tree of folders of points
// and lines written as literal text in a fixed order. The numbered line
// styles must stand in the Document ahead of the lines that use them, but
// are only known while the lines are written: so the head and the styles go
// into the output while the folders are spooled into a temporary body file,
// which is copied behind the styles when the file is finished.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"

namespace win {
class OutputFileStream_t;
class SmartTempFile_t;
}  // namespace win

namespace kml {

// One point of the view.
struct Placemark_t {
  geo::Position_t position;
  std::wstring name;         // empty: no name element
  std::wstring description;  // empty: the position as text
  std::wstring icon;         // empty: the shared point style
  std::wstring time;         // a UTC time text; empty: no time
};

// One line of the view.
struct Path_t {
  geo::Polyline_t points;
  std::wstring name;
  std::uint32_t color = 0;  // 0x00BBGGRR
  std::vector<std::wstring> snippet;
};

// A folder of the view. The base holds the sub-folder list, which the
// derived constructors fill with pointers to folders of their own.
class Folder_t {
 public:
  virtual ~Folder_t() = default;
  virtual std::wstring GetName() const = 0;
  virtual const std::vector<Folder_t*>& GetSubFolders() const { return m_subFolders; }
  virtual std::vector<Placemark_t> GetPlacemarks() const { return {}; }
  virtual std::vector<Path_t> GetPaths() const { return {}; }
  // True when the folder contributes nothing: by default, when every
  // sub-folder is empty.
  virtual bool IsEmpty() const;

 protected:
  Folder_t() = default;
  Folder_t(const Folder_t&) = delete;
  Folder_t& operator=(const Folder_t&) = delete;
  void AddSubFolder(Folder_t& folder) { m_subFolders.push_back(&folder); }

 private:
  std::vector<Folder_t*> m_subFolders;
};

class Document_t {
 public:
  // Opens the body spool and a pending output beside the target, and writes
  // the head. The target is not touched until Finish succeeds; a target that
  // cannot be replaced (a folder, a read-only file; a link stands for the
  // file it names) or a spool that cannot be made throws
  // kml::FileOpenError_t.
  Document_t(const geo::Box_t& viewBox, const std::wstring& outputPath);
  // Without a successful Finish the target stays as it was. The spool is
  // removed in every case.
  ~Document_t();
  Document_t(const Document_t&) = delete;
  Document_t& operator=(const Document_t&) = delete;

  // Writes the folder and its sub-folders; the root (written as the
  // Document) is the one call with the root flag set.
  void WriteFolder(const Folder_t& folder, bool root);
  // Copies the body behind the styles, closes the Document with the view
  // and replaces the target with the complete file. kml::FileWriteError_t
  // when anything of it fails; the target then stays as it was.
  void Finish();

 private:
  void WritePointStyle();
  void WritePlacemarks(const Folder_t& folder);
  void WritePlacemarkStyle(const std::wstring& icon);
  void WritePaths(const Folder_t& folder);
  void WritePathStyle(const Path_t& path);
  void WriteLookAt();

  geo::Box_t m_viewBox;
  std::wstring m_outputPath;
  std::wstring m_circleIcon;
  std::unique_ptr<win::SmartTempFile_t> m_bodyFile;
  std::ofstream m_body;
  std::unique_ptr<win::OutputFileStream_t> m_output;
  std::uint32_t m_pathNumber = 0;
  bool m_finished = false;
};

}  // namespace kml
