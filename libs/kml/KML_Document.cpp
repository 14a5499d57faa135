/*
 * Turns a tree of folders into one KML file by writing to two streams at once: the document head
 * and the styles go straight to the output, while points and lines go to a temporary body file.
 * The constructor opens both, a WriteFolder call with the root flag walks the tree depth first,
 * and Finish appends the body, the view and the closing tags before it commits. m_pathNumber ties
 * a line in the body to its style in the output. Until m_finished is set, the destructor puts the
 * output into a failed state, so the target is kept.
 */
#include "kml/KML_Document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kml/KML_Exception.h"
#include "kml/KML_Settings.h"
#include "kml/impl/KML_Text.h"
#include "win/WIN_Path.h"
#include "win/WIN_PathSave.h"
#include "win/WIN_TempFile.h"

namespace kml {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string DegreesText(std::int32_t semicircles) {
  return impl::FixedNumber(impl::ShortestDegrees(semicircles));
}

// A missing, NaN or infinite altitude becomes "0", so a coordinate tuple has three values in every
// case.
std::string AltitudeText(const geo::Position_t& position) {
  const geo::OptionalDouble_t& altitude = position.GetAltitude();
  if (!altitude.IsSet() || !std::isfinite(altitude.Get())) return "0";
  return impl::FixedNumber(altitude.Get());
}

}  // namespace

// Looks at the sub-folders only, so a folder without any counts as empty. A class that returns
// points or lines of its own has to override this, or WriteFolder writes them without an enclosing
// Folder element.
bool Folder_t::IsEmpty() const {
  const std::vector<Folder_t*>& subFolders = GetSubFolders();
  return std::all_of(subFolders.begin(), subFolders.end(), [](const Folder_t* f) { return f->IsEmpty(); });
}

Document_t::Document_t(const geo::Box_t& viewBox, const std::wstring& outputPath)
    : m_viewBox(viewBox), m_outputPath(outputPath), m_circleIcon(Settings_t().GetCircleIconAddress()) {
  try {
    m_bodyFile = std::make_unique<win::SmartTempFile_t>(L"tmp", 0);
  } catch (const glo::Exception_t&) {
    throw FileOpenError_t(__FILE__, __LINE__, outputPath);
  }
  m_body.open(win::ToSystemPath(m_bodyFile->GetPath()), std::ios::binary | std::ios::trunc);
  m_output = std::make_unique<win::OutputFileStream_t>(outputPath);
  if (!m_body || !*m_output) {
    // The destructor does not run when the constructor throws, so the pending output has to be put
    // into the failed state here.
    m_output->setstate(std::ios::failbit);
    throw FileOpenError_t(__FILE__, __LINE__, outputPath);
  }
  *m_output << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << kLineEnd
            << "<kml xmlns=\"http://earth.google.com/kml/2.1\">" << kLineEnd;
}

Document_t::~Document_t() {
  // A stream in a failed state never replaces its target.
  if (!m_finished && m_output) m_output->setstate(std::ios::failbit);
  m_output.reset();
  m_body.close();
}

void Document_t::WriteFolder(const Folder_t& folder, bool root) {
  const bool empty = folder.IsEmpty();
  if (root) {
    *m_output << "<Document><name>" << impl::EscapeXmlText(folder.GetName()) << "</name>" << kLineEnd;
    WritePointStyle();
  } else if (!empty) {
    m_body << "<Folder><name>" << impl::EscapeXmlText(folder.GetName()) << "</name>";
  }
  WritePlacemarks(folder);
  WritePaths(folder);
  for (const Folder_t* subFolder : folder.GetSubFolders()) WriteFolder(*subFolder, false);
  // The root's closing tag is left to Finish, because the body and the view still have to go
  // inside the Document.
  if (!root && !empty) m_body << "</Folder>" << kLineEnd;
}

void Document_t::WritePointStyle() {
  *m_output << "<Style id=\"point\"><IconStyle><scale>0.9</scale><Icon><href>" << impl::EscapeXmlText(m_circleIcon)
            << "</href></Icon></IconStyle></Style>" << kLineEnd;
}

void Document_t::WritePlacemarks(const Folder_t& folder) {
  const std::vector<Placemark_t> placemarks = folder.GetPlacemarks();
  // The spans chain the timed points of the whole folder (all points of all
  // tracks): each runs from the time before it to its own.
  std::wstring previousTime;
  for (const Placemark_t& placemark : placemarks) {
    m_body << "<Placemark>";
    if (!placemark.name.empty()) m_body << "<name><![CDATA[" << impl::EscapeCData(placemark.name) << "]]></name>";
    if (!placemark.time.empty()) {
      // The first timed point gets a span from its own time to itself. begin may refer to
      // previousTime, so that is changed only after the span is written. Times of 10:00, none and
      // 10:05 give the spans 10:00 to 10:00, no span, and 10:00 to 10:05.
      const std::wstring& begin = previousTime.empty() ? placemark.time : previousTime;
      m_body << "<TimeSpan><begin>" << impl::EscapeXmlText(begin) << "</begin><end>"
             << impl::EscapeXmlText(placemark.time) << "</end></TimeSpan>";
      previousTime = placemark.time;
    }
    const geo::Position_t& position = placemark.position;
    if (!placemark.description.empty()) {
      m_body << "<description><![CDATA[" << impl::EscapeCData(placemark.description) << "]]></description>";
    } else {
      m_body << "<description>Latitude: " << DegreesText(position.GetLatitude())
             << " Longitude : " << DegreesText(position.GetLongitude()) << "</description>";
    }
    WritePlacemarkStyle(placemark.icon);
    // The values of one tuple are separated by commas alone: readers that
    // split on them keep a blank with the next value, and some then read
    // the latitude as 0.
    m_body << "<Point><coordinates>" << DegreesText(position.GetLongitude()) << ','
           << DegreesText(position.GetLatitude()) << ',' << AltitudeText(position) << "</coordinates></Point>"
           << "</Placemark>" << kLineEnd;
  }
}

void Document_t::WritePlacemarkStyle(const std::wstring& icon) {
  // The id has to match the one that WritePointStyle puts into the head.
  if (icon.empty()) {
    m_body << "<styleUrl>#point</styleUrl>";
    return;
  }
  m_body << "<Style><IconStyle><scale>0.9</scale><Icon><href>" << impl::EscapeXmlText(icon)
         << "</href></Icon></IconStyle></Style>";
}

void Document_t::WritePaths(const Folder_t& folder) {
  const std::vector<Path_t> paths = folder.GetPaths();
  for (const Path_t& path : paths) {
    m_body << "<Placemark><name><![CDATA[" << impl::EscapeCData(path.name) << "]]></name>";
    if (!path.snippet.empty()) {
      m_body << "<Snippet maxLines='10'><![CDATA[";
      for (const std::wstring& line : path.snippet) m_body << impl::EscapeCData(line) << kLineEnd;
      m_body << "]]></Snippet>";
    }
    // The style goes to the output under the number that the styleUrl below names in the body, so
    // the number may move on only after both are written.
    WritePathStyle(path);
    m_body << "<styleUrl>#path" << m_pathNumber << "Style</styleUrl><MultiGeometry><LineString><coordinates>";
    // The leading blank separates one tuple from the next.
    for (const geo::Position_t& point : path.points.GetPoints()) {
      m_body << ' ' << DegreesText(point.GetLongitude()) << ',' << DegreesText(point.GetLatitude()) << ','
             << AltitudeText(point);
    }
    m_body << "</coordinates></LineString></MultiGeometry></Placemark>" << kLineEnd;
    // Counts on across folders, which keeps the style ids unique in the whole document.
    ++m_pathNumber;
  }
}

void Document_t::WritePathStyle(const Path_t& path) {
  char color[16];
  // KML colours are alpha, blue, green, red. The mask drops the top byte so that six digits follow
  // the opaque "ff": red, 0x000000FF, becomes "ff0000ff".
  std::snprintf(color, sizeof color, "ff%06x", static_cast<unsigned>(path.color & 0xFFFFFF));
  *m_output << "<Style id='path" << m_pathNumber << "Style'><LineStyle><color>" << color
            << "</color><width>4</width></LineStyle></Style>" << kLineEnd;
}

void Document_t::WriteLookAt() {
  // Without a view Google Earth chooses its own.
  if (m_viewBox.IsEmpty()) return;
  const geo::Position_t centre = m_viewBox.GetCenter();
  // The longer side decides, so that both fit. Half of it divided by 0.577, the tangent of 30
  // degrees, is the distance: a side of 1000 metres gives 500 / 0.577, about 867 metres.
  const double extent = std::max(static_cast<double>(m_viewBox.Width()), static_cast<double>(m_viewBox.Height()));
  // The distance from which a view of about 60 degrees takes in the box.
  const double range = extent * geo::kMetresPerSemicircle * 0.5 / 0.577;
  const geo::OptionalDouble_t& altitude = centre.GetAltitude();
  *m_output << "<LookAt><longitude>" << impl::GeneralNumber(impl::ShortestDegrees(centre.GetLongitude())) << "</longitude>"
            << "<latitude>" << impl::GeneralNumber(impl::ShortestDegrees(centre.GetLatitude())) << "</latitude><altitude>"
            << (altitude.IsSet() && std::isfinite(altitude.Get()) ? impl::GeneralNumber(altitude.Get()) : "0")
            << "</altitude><range>" << impl::GeneralNumber(range) << "</range><tilt>0</tilt><heading>0</heading>"
            << "<altitudeMode>relativeToGround</altitudeMode></LookAt>";
}

void Document_t::Finish() {
  if (m_finished) return;
  m_body.close();
  // Stream errors stick, so this one check after the closing flush also catches a failure of any
  // earlier write to the body.
  if (m_body.fail()) throw FileWriteError_t(__FILE__, __LINE__, m_outputPath);
  std::ifstream body(win::ToSystemPath(m_bodyFile->GetPath()), std::ios::binary);
  if (!body) throw FileWriteError_t(__FILE__, __LINE__, m_outputPath);
  // Blank lines of the body (blank lines of descriptions among them) are
  // left out.
  for (std::string line; std::getline(body, line);) {
    // getline cuts at the line feed and leaves the carriage return. Taking it off makes blank
    // lines really empty and gives bare line feeds inside descriptions the same line end as the
    // rest: "a\n\nb" comes out as "a\r\nb".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) *m_output << line << kLineEnd;
  }
  // The loop also ends in a failed state at a normal end of file; only bad tells a read error from
  // that.
  if (body.bad()) throw FileWriteError_t(__FILE__, __LINE__, m_outputPath);
  WriteLookAt();
  *m_output << "</Document>" << kLineEnd << "</kml>" << kLineEnd;
  // m_finished may be set only after the commit has succeeded; a throw before that leaves the
  // destructor to discard the output.
  if (!m_output->Commit()) throw FileWriteError_t(__FILE__, __LINE__, m_outputPath);
  m_finished = true;
}

}  // namespace kml
