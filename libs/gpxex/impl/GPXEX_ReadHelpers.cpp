#include "gpxex/impl/GPXEX_ReadHelpers.h"

#include "glo/GLO_Uri.h"
#include "win/WIN_ResourceString.h"

namespace gpxex::impl {

std::wstring ReadLink(const std::string& href, std::int32_t codePage) {
  return glo::UriToFilePath(glo::FromUtf8(href), static_cast<unsigned>(codePage));
}

void StoreTrack(vdb::Database_t& database, const glo::Optional_t<std::wstring>& name, vdb::Track_t& track) {
  if (track.GetPointCount() == 0) return;
  vdb::TrackId_t key;
  if (name.IsSet()) {
    key = vdb::TrackId_t(vdb::Name_t(name.Get()));
    if (database.HasTrack(key)) database.MakeDistinctTrackId(key);
  } else {
    static const win::ResourceString_t kTrackName(7576, __FILE__, __LINE__);
    key = database.NewTrackId(kTrackName.Get());
  }
  track.name = key.GetName().GetText();
  database.InsertTrack(key, track);
}

}  // namespace gpxex::impl
