/*
 * Writes a database as a GPX 1.1 file, directly or through a stylesheet. Both WriteGpxFile
 * overloads share WriteGpxFileOrCancel, which fills a document and writes it to the target. When
 * the stylesheet is wanted and a waypoint carries geocache data, it writes a temporary file
 * instead and transforms that into the target.
 */
#include "gpxex/GPXEX_WriteGpxFile.h"

#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_PathSave.h"
#include "win/WIN_TempFile.h"
#include "xsl/XSL_XmlTransformer.h"

namespace gpxex {

bool HasGeocacheData(const vdb::Database_t& database) {
  for (const auto& [key, record] : database.GetWaypoints())
    if (record.geocache.IsSet()) return true;
  return false;
}

namespace {

void WriteGpxText(const std::wstring& path, const Document11_t& document) {
  const glo::AutoPtr_t<win::OutputFileStream_t> out = win::CreateOutputFileStream(path);
  if (out->fail()) throw glo::FileError_t(__FILE__, __LINE__, path);
  document.Write(*out);
  // Commit runs only when the stream has not failed, and its own failure is reported the same way.
  if (out->fail() || !out->Commit()) throw glo::FileError_t(__FILE__, __LINE__, path);
}

bool WriteGpxFileOrCancel(const std::wstring& path, const vdb::Database_t& database, thr::CancelRequested_t* cancel,
                          bool geocacheStylesheet) {
  Document11_t document;
  if (cancel) {
    document.FromDatabase(database, *cancel);
    // No file has been opened yet, so a cancelled call leaves the target as it was. This is the
    // last look at cancel: a later request does not stop the writing.
    if (cancel->IsRequested()) return false;
  } else {
    document.FromDatabase(database);
  }
  if (!geocacheStylesheet || !HasGeocacheData(database)) {
    WriteGpxText(path, document);
    return true;
  }
  // Has to outlive the transform below, which reads it.
  const win::SmartTempFile_t copy(L"tmp", 0);
  WriteGpxText(copy.GetPath(), document);
  MakeSchemaSet();  // makes the carried stylesheet loadable
  xsl::TransformXml(copy.GetPath(), path, kGeocacheStylesheet);
  return true;
}

}  // namespace

void WriteGpxFile(const std::wstring& path, const vdb::Database_t& database, bool geocacheStylesheet) {
  // The result is dropped: without a cancel object it can only be true.
  WriteGpxFileOrCancel(path, database, nullptr, geocacheStylesheet);
}

bool WriteGpxFile(const std::wstring& path, const vdb::Database_t& database, thr::CancelRequested_t& cancel,
                  bool geocacheStylesheet) {
  return WriteGpxFileOrCancel(path, database, &cancel, geocacheStylesheet);
}

}  // namespace gpxex
