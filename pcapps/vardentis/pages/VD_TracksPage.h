#pragma once
// The Tracks tab: the document's tracks with colour, name, points, start
// and elapsed time, length, area and average speed; the one selected track
// is the active track; a track opens in the track dialog.

#include <functional>

#include "pages/VD_RecordListPage.h"
#include "afx/AFX_Header.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_TrackId.h"

namespace vd {

// The columns of the Tracks page, kept under "Tabs\Tracks".
class TracksHeader_t : public afx::Header_t {
 public:
  TracksHeader_t();
};

class TracksPage_t : public RecordListPage_t<vdb::TrackId_t, vdb::Database_t::TrackTable_t> {
 public:
  static constexpr unsigned kTemplateId = 121;
  static constexpr int kList = 2620;
  static constexpr unsigned kSelectMapsAroundCommand = 32899;
  static constexpr unsigned kJoinTracksCommand = 32909;

  explicit TracksPage_t(wxWindow* parent);

  void SelectAll() override;
  void AddContextMenuItems(wxMenu& menu) override;
  void OnOpenItem() override;
  void OnListClick() override;

  int CompareTracks(const vdb::TrackId_t& a, const vdb::TrackId_t& b, int column) const;

  // Whether the map window offers Select Maps Around; tests answer.
  static void SetOpenMapQuery(std::function<bool()> query);

 protected:
  const vdb::Database_t::TrackTable_t& GetTable() const override;
  int CompareKeys(const vdb::TrackId_t& a, const vdb::TrackId_t& b, int column) const override {
    return CompareTracks(a, b, column);
  }
  bool IsSelected(const vdb::TrackId_t& key) const override;
  void SetSelected(const vdb::TrackId_t& key, bool selected) override;
  void OnRowsSelected() override;
  void RestrictSelection() override;
  void MakeRow(const vdb::TrackId_t& key, std::vector<std::wstring>& texts, int& image) const override;
};

}  // namespace vd
