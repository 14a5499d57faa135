#pragma once
// The custom draw types of a product family: the look its TYP file gives
// feature types (area and line styles and patterns, point icons, symbol
// images, labels in several languages, the draw order of areas). Every
// thread gets a record of its own per family, with its own open TYP file, so
// drawing threads read it without locks. A family without a TYP file, or
// whose file cannot be opened, gets a record that is not loaded: it answers
// every lookup as having no custom element and callers use their own styles.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_typ.h"
#include "mpl/MPL_EnginePlatform.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "win/WIN_CriticalSection.h"

namespace mpl {

class Map_t;
struct Point_t;

// What the icon drawing asks about one map point: its custom point element
// and the image of its extended symbol, both empty at first.
struct PointIcon_t {
  glo::Optional_t<MDB_typ_cpnt_info_type> element;
  glo::Optional_t<MDB_typ_image_info_type> symbol;

  bool HasValue() const { return element.IsSet() || symbol.IsSet(); }
  // Of the symbol image when there is one, else of the element, else 0 x 0.
  void GetSize(std::uint32_t& width, std::uint32_t& height) const;
};

class CustomDrawTypes_t {
 public:
  CustomDrawTypes_t();
  ~CustomDrawTypes_t();
  CustomDrawTypes_t(const CustomDrawTypes_t&) = delete;
  CustomDrawTypes_t& operator=(const CustomDrawTypes_t&) = delete;

  bool IsLoaded() const;
  std::uint16_t GetCodePage() const;  // 0 when nothing is loaded

  // Opens and checks the file; an engine failure raises MdbException_t
  // whose message is "Path: " + path + " ".
  void Open(const std::wstring& path);
  // Closes the file: the record is not loaded afterwards.
  void Reset();

  // True when the type has an element; engine failures other than "no
  // element" raise MdbException_t.
  bool GetAreaType(std::uint16_t type, std::uint32_t subtype, MDB_typ_area_info_type& out) const;
  bool GetLineType(std::uint16_t type, std::uint32_t subtype, MDB_typ_line_info_type& out) const;
  // The optional receives the element when there is one, else stays as it was.
  void GetPointType(std::uint16_t type, std::uint32_t subtype, glo::Optional_t<MDB_typ_cpnt_info_type>& out) const;
  bool GetPointTypeOf(const Point_t& point, MDB_typ_cpnt_info_type& out) const;
  // The variant of the point's extended symbol nearest to the size (0 counts
  // as 16); false when the point has none or the file has no image of it.
  bool GetSymbolImage(const Point_t& point, const Map_t& map, std::uint8_t width, std::uint8_t height,
                      MDB_typ_image_info_type& out) const;
  void GetPointIcon(const Point_t& point, const Map_t& map, std::uint8_t width, std::uint8_t height,
                    PointIcon_t& icon) const;
  // The label's text in the program's language (else the neutral one, else
  // the first) into the buffer; false for reference -1 or a label without text.
  bool GetLabel(std::int32_t label, char* buffer, std::uint32_t size) const;
  // One include filter per draw-order group (a group of more than 103
  // entries gives several), first group first or, backwards, last first.
  // Nothing when not loaded.
  void GetDrawOrder(bool forward, std::vector<FeatureTypeFilter_t>& filters) const;
  // The day icon, width x height colours row by row from the top: of the
  // symbol image when there is one, else of the element. An empty icon is a
  // failed check. The buffer is replaced only when the icon was decoded.
  bool DecodeIcon(const PointIcon_t& icon, std::vector<std::uint32_t>& pixels) const;

  const MDB_typ_info_type& GetContext() const { return m_typ; }

 private:
  MDB_typ_info_type m_typ;
  glo::SmartPtr_t<MDB_user_hndl_type_struct> m_handle;
};

// The 32 x 32 day pattern of an area: 1024 colours. True.
bool GetAreaPattern(const MDB_typ_area_info_type& element, std::vector<std::uint32_t>& pixels);
// The day pattern of a line, 32 x pattern height colours; false (the buffer
// unchanged) for a line without a pattern.
bool GetLinePattern(const MDB_typ_line_info_type& element, std::vector<std::uint32_t>& pixels);

// The records of every family and thread. A thread's records live until the
// thread ends, when they are closed and dropped (thread ids are reused).
class CustomDrawTypesCache_t {
 public:
  static CustomDrawTypesCache_t& Instance();
  CustomDrawTypesCache_t() = default;
  CustomDrawTypesCache_t(const CustomDrawTypesCache_t&) = delete;
  CustomDrawTypesCache_t& operator=(const CustomDrawTypesCache_t&) = delete;

  // The calling thread's record of the family, made (and its TYP file opened
  // once) on the first request.
  CustomDrawTypes_t* Get(std::uint16_t family);
  // Closes and drops the records of a thread.
  void ReleaseThread(std::thread::id thread);
  std::size_t GetRecordCount() const;

 private:
  using Key_t = std::pair<std::uint16_t, std::thread::id>;
  mutable win::CriticalSection_t m_lock;
  std::map<Key_t, std::unique_ptr<CustomDrawTypes_t>> m_records;
};

// The calling thread's record of the family (or of the product's family);
// never null.
CustomDrawTypes_t* GetCustomDrawTypes(std::uint16_t family);
CustomDrawTypes_t* GetCustomDrawTypesForProduct(std::uint32_t productKey);

}  // namespace mpl
