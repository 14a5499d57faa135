#pragma once
// The model of the "Waypoint" preference page (template 8726): the name
// prefix, symbol and display mode given to new waypoints, whether those
// defaults also apply to waypoints made on a map feature, and the longest
// name the program makes. The settings, and the open document's database,
// are written only from OnOK after a change on the page.

#include <string>

#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "vdb/records/VDB_WaypointPreferences.h"

namespace vd {

class WaypointPreferences_t {
 public:
  static constexpr unsigned kTemplateId = 8726;
  enum Control_t : int {
    kNameLength = 8832,
    kPrefix = 8745,
    kExample = 8831,
    kSymbol = 8758,
    kDisplay = 8759,
    kMapFeature = 8830,
  };
  // How a name-length text reads.
  enum class LengthKind_t { kNotANumber, kTooSmall, kValid };

  // The database is the open document's (null: no document to update).
  WaypointPreferences_t(vdb::WaypointPreferences_t& settings, vdb::Database_t* database,
                        const vdb::WaypointImages_t& images);
  WaypointPreferences_t(const WaypointPreferences_t&) = delete;
  WaypointPreferences_t& operator=(const WaypointPreferences_t&) = delete;

  // The display modes offered (Symbol, Symbol & Name, Symbol & Comment) and
  // the texts offered for the name length.
  static const std::vector<std::int32_t>& GetDisplayModes();
  static const std::vector<std::wstring>& GetLengthChoices();
  static LengthKind_t ClassifyLength(const std::wstring& text);

  void OnInitDialog();
  const std::wstring& GetPrefix() const { return m_prefix; }
  int GetImageIndex() const { return m_imageIndex; }
  std::int32_t GetDisplayMode() const { return m_displayMode; }
  bool GetMapFeatureCheck() const { return m_mapFeature; }
  const std::wstring& GetLengthText() const { return m_lengthText; }
  // The example static: its text and whether it is enabled.
  const std::wstring& GetExample() const { return m_example; }
  bool IsExampleEnabled() const { return m_exampleEnabled; }

  // The change handlers.
  void OnPrefixEdit(const std::wstring& prefix);
  void OnLengthEdit(const std::wstring& text);
  void OnSymbol(int imageIndex);
  void OnDisplayMode(std::int32_t mode);
  void OnMapFeature(bool checked);
  // The data exchange when the page is left or applied: a name length that
  // is not a number or is too small returns the message to show.
  std::wstring Save() const;
  // The sheet's OK or Apply.
  void OnOK();
  bool IsDirty() const { return m_dirty; }

 private:
  void UpdateExample();

  vdb::WaypointPreferences_t& m_settings;
  vdb::Database_t* m_database;
  const vdb::WaypointImages_t& m_images;
  std::wstring m_prefix;
  int m_imageIndex;
  std::int32_t m_displayMode;
  bool m_mapFeature;
  std::wstring m_lengthText;
  bool m_dirty = false;
  std::wstring m_example;
  bool m_exampleEnabled = true;
};

}  // namespace vd
