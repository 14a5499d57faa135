/*
 * Gives access to the custom drawing elements of a product family's TYP file: area, line and point
 * types, symbol images, labels and draw order. The cache finds the file through the product
 * directory, opens it into a CustomDrawTypes_t and keeps that record for one family and one
 * thread. The getters pass the record's engine state to the MDB calls and report an absent element
 * without throwing. A family without a readable file still gets a record, one that is not loaded.
 * Icons take two steps, GetPointIcon to find the elements and DecodeIcon to turn one into pixels.
 */
#include "mpl/MDB_pub_typ.h"
#include "mpl/MPL_CustomDrawTypes.h"

#include <cstring>

#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_LabelServices.h"
#include "mpl/MPL_Map.h"
#include "tdb/TDB_Exception.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Locale.h"

namespace mpl {

namespace {

// The draw order arrives in groups of at most this many entries.
constexpr std::uint32_t kDrawOrderChunk = 103;

// Engine codes 3 and 4 mean "no such element"; others are failures.
bool FoundOrThrow(int code, unsigned line) {
  if (code == MDB_OK) return true;
  if (code == MDB_ABSENT || code == MDB_STOPPED) return false;
  throw MdbException_t(__FILE__, line, code);
}

// The TYP file of the family's installed product: the product's own, else
// the one its family record names.
glo::Optional_t<std::wstring> TypeFileOfFamily(std::uint16_t family) {
  const tdb::ProductDir_t& dir = tdb::ProductDir_t::Instance();
  const auto product = dir.FindByFamily(family);
  if (product == dir.end()) return {};
  // A path that is set but empty counts as none, so the search goes on to the family record.
  if (product->GetRecord().typeFile.IsSet() && !product->GetRecord().typeFile.Get().empty())
    return product->GetRecord().typeFile;
  if (const tdb::Family_t* f = dir.FindFamily(family); f && f->GetTypeFilePath().IsSet())
    return f->GetTypeFilePath();
  return {};
}

// Drops the calling thread's records when the thread ends: the ids of ended
// threads are given to new ones, which must not find another thread's open
// files.
struct ThreadRecordsRelease_t {
  ~ThreadRecordsRelease_t() { CustomDrawTypesCache_t::Instance().ReleaseThread(std::this_thread::get_id()); }
};

}  // namespace

// --- point icons ---------------------------------------------------------------------

void PointIcon_t::GetSize(std::uint32_t& width, std::uint32_t& height) const {
  // The symbol comes before the element, the same choice DecodeIcon makes, so the size matches the
  // pixels decoded. An icon with neither is 0 by 0.
  width = height = 0;
  if (symbol.IsSet()) {
    width = symbol.Get().width;
    height = symbol.Get().height;
  } else if (element.IsSet()) {
    width = element.Get().width;
    height = element.Get().height;
  }
}

// --- one family's record ---------------------------------------------------------------

CustomDrawTypes_t::CustomDrawTypes_t() : m_typ{}, m_handle(new MDB_user_hndl_type_struct) {}

// The reset runs in the destructor's body, while m_handle, which was passed to the engine at open,
// still exists.
CustomDrawTypes_t::~CustomDrawTypes_t() { Reset(); }

// The open file is the sole sign of a loaded record. The getters test this first because the cache
// also hands out records without a file.
bool CustomDrawTypes_t::IsLoaded() const { return MDB_file_is_open(m_typ.file); }

std::uint16_t CustomDrawTypes_t::GetCodePage() const { return IsLoaded() ? m_typ.code_page : 0; }

void CustomDrawTypes_t::Reset() { MDB_typ_reset(&m_typ); }

// Replaces whatever file the record held. The path is split: "maps/a/x.typ" leaves "maps/a/" in
// the handle and passes "x.typ" to the engine, while a path without a slash leaves the directory
// empty.
void CustomDrawTypes_t::Open(const std::wstring& path) {
  Reset();
  const std::size_t slash = path.find_last_of(L'/');
  m_handle->directory = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  const std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::string name = glo::ToNarrowString(file, win::GetAsciiCodePage());
  if (const int code = MDB_typ_open(&m_typ, name.c_str(), m_handle.Get()))
    throw MdbException_t(__FILE__, __LINE__, code, L"Path: " + path + L" ");
}

bool CustomDrawTypes_t::GetAreaType(std::uint16_t type, std::uint32_t subtype, MDB_typ_area_info_type& out) const {
  if (!IsLoaded()) return false;
  return FoundOrThrow(MDB_typ_get_area(&m_typ, type, subtype, &out), __LINE__);
}

bool CustomDrawTypes_t::GetLineType(std::uint16_t type, std::uint32_t subtype, MDB_typ_line_info_type& out) const {
  if (!IsLoaded()) return false;
  return FoundOrThrow(MDB_typ_get_line(&m_typ, type, subtype, &out), __LINE__);
}

// Sets out only when the type is found; otherwise the caller's value stays as it was. The local
// element keeps a failed read from reaching it.
void CustomDrawTypes_t::GetPointType(std::uint16_t type, std::uint32_t subtype,
                                     glo::Optional_t<MDB_typ_cpnt_info_type>& out) const {
  if (!IsLoaded()) return;
  MDB_typ_cpnt_info_type element{};
  const int code = MDB_typ_get_point(&m_typ, type, subtype, &element);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1);
  if (code == MDB_OK) out = element;
}

bool CustomDrawTypes_t::GetPointTypeOf(const Point_t& point, MDB_typ_cpnt_info_type& out) const {
  if (!IsLoaded()) return false;
  const int code = MDB_typ_get_point(&m_typ, point.type, point.subtype, &out);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1);
  return code == MDB_OK;
}

bool CustomDrawTypes_t::GetSymbolImage(const Point_t& point, const Map_t& map, std::uint8_t width,
                                       std::uint8_t height, MDB_typ_image_info_type& out) const {
  if (!IsLoaded()) return false;
  const MDB_point_type p = ToEnginePoint(point);
  std::int32_t index = -1;
  // A point whose symbol cannot be read has none: only the index counts.
  MDB_get_symbol_index(map.GetMdbContext(), &p, &index);
  if (index == -1) return false;
  // Any failure here counts as having no image, unlike GetPointTypeOf, which hands the code to
  // ThrowOnMdbError.
  return MDB_typ_find_symbol_image(index, &m_typ, &out, width, height) == MDB_OK;
}

// Looks for the symbol and the element independently, so an icon can end up with both, one or
// neither. A part that is not found is left unchanged, so a reused icon keeps its earlier value
// there.
void CustomDrawTypes_t::GetPointIcon(const Point_t& point, const Map_t& map, std::uint8_t width,
                                     std::uint8_t height, PointIcon_t& icon) const {
  MDB_typ_image_info_type image{};
  if (GetSymbolImage(point, map, width, height, image)) icon.symbol = image;
  MDB_typ_cpnt_info_type element{};
  if (GetPointTypeOf(point, element)) icon.element = element;
}

bool CustomDrawTypes_t::GetLabel(std::int32_t label, char* buffer, std::uint32_t size) const {
  if (!IsLoaded()) return false;
  const std::uint8_t language = MDB_get_language();
  const int code = MDB_typ_get_label(&m_typ, label, language, buffer, size);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1);
  return code == MDB_OK;
}

// Appends one include filter for each group the engine returns and does not clear the list first.
// The order of the filters is the order of the groups.
void CustomDrawTypes_t::GetDrawOrder(bool forward, std::vector<FeatureTypeFilter_t>& filters) const {
  if (!IsLoaded()) return;
  std::uint16_t types[kDrawOrderChunk];
  std::uint32_t masks[kDrawOrderChunk];
  // The engine advances this between calls; it must live outside the loop or each call would start
  // again at the first group.
  std::uint32_t position = 0;
  while (true) {
    std::uint32_t count = 0;
    const int code =
        MDB_typ_get_draw_order(&m_typ, &position, types, masks, &count, kDrawOrderChunk, forward ? 0 : 1);
    ThrowOnMdbError(code, __FILE__, __LINE__, 1);
    // A code other than MDB_OK that got past ThrowOnMdbError marks the end of the list.
    if (code != MDB_OK) return;
    FeatureTypeFilter_t filter(FeatureTypeFilter_t::kInclude);
    for (std::uint32_t i = 0; i < count; ++i) filter.Add(types[i], masks[i]);
    filters.push_back(filter);
  }
}

// Decodes into local buffers and swaps the result in at the end, so pixels is unchanged when false
// is returned. An icon with neither symbol nor element is a caller's error and throws.
bool CustomDrawTypes_t::DecodeIcon(const PointIcon_t& icon, std::vector<std::uint32_t>& pixels) const {
  if (!icon.HasValue()) throw glo::Assert_t(__FILE__, __LINE__);
  if (!IsLoaded()) return false;
  const bool symbol = icon.symbol.IsSet();
  const MDB_typ_cpnt_info_type element = symbol ? MDB_typ_image_element(icon.symbol.Get()) : icon.element.Get();
  // Every size below was checked against the file's bytes when the element
  // or image was read: at most 255 x 255 pixels and 256 palette entries.
  const std::uint32_t w = element.width, h = element.height, bits = element.day_bpp;
  // Rows are padded to whole bytes: 10 pixels at 4 bits are 40 bits, 5 bytes, and 8 such rows take
  // 40 bytes. At 3 bits, 30 bits round up to 4 bytes a row.
  const std::uint32_t indexBytes = h * ((bits * w + 7) / 8);
  // Image data without a palette means that each pixel carries its own colour. The colour buffer
  // then needs w * h entries and the index buffer none.
  const bool perPixel = element.colour_count == 0 && indexBytes != 0;
  std::vector<std::uint32_t> colours(perPixel ? w * h : element.colour_count);
  std::vector<std::uint8_t> indexes(perPixel ? 0 : indexBytes);
  MDB_typ_image_buffers_type buffers{colours.data(), static_cast<std::uint32_t>(colours.size()), 0,
                                     indexes.data(), static_cast<std::uint32_t>(indexes.size()), 0};
  const int read = symbol ? MDB_typ_read_symbol_image(&m_typ, &element.image, &buffers, 1)
                          : MDB_typ_read_point_image(&m_typ, &element, &buffers, 1);
  if (read != MDB_OK) return false;
  std::vector<std::uint32_t> decoded(w * h);
  if (MDB_typ_decode_image(&element, &buffers, 1, decoded.data(), static_cast<std::uint32_t>(decoded.size())) !=
      MDB_OK)
    return false;
  pixels.swap(decoded);
  return true;
}

// --- patterns ---------------------------------------------------------------------------

bool GetAreaPattern(const MDB_typ_area_info_type& element, std::vector<std::uint32_t>& pixels) {
  pixels.resize(1024);
  MDB_typ_area_pattern(&element, 1, pixels.data());
  return true;
}

bool GetLinePattern(const MDB_typ_line_info_type& element, std::vector<std::uint32_t>& pixels) {
  // A height of 0 means there is no pattern. The upper limit bounds the buffer, which has 32
  // pixels a row: a height of 4 gives 128 pixels.
  if (element.pattern_height == 0 || element.pattern_height > 32) return false;
  std::vector<std::uint32_t> out(32u * element.pattern_height);
  if (MDB_typ_line_pattern(&element, 1, out.data()) != MDB_OK) return false;
  pixels.swap(out);
  return true;
}

// --- the cache ---------------------------------------------------------------------------

CustomDrawTypesCache_t& CustomDrawTypesCache_t::Instance() {
  static CustomDrawTypesCache_t cache;
  return cache;
}

// Returns the calling thread's record for the family, creating it on first use. The cache owns it,
// and it lives until ReleaseThread drops it at the thread's end, so the pointer must not be kept
// longer or passed to another thread.
CustomDrawTypes_t* CustomDrawTypesCache_t::Get(std::uint16_t family) {
  // Constructed on a thread's first call, so only threads that used the cache run the release. On
  // the main thread it is destroyed before static objects, while the cache still exists.
  thread_local ThreadRecordsRelease_t release;
  (void)release;
  win::CriticalSectionLock_t lock(m_lock);
  const Key_t key{family, std::this_thread::get_id()};
  if (const auto it = m_records.find(key); it != m_records.end()) return it->second.get();
  // The record enters the map before its file is opened. A failed open therefore leaves an
  // unloaded record, which later calls on this thread return without trying again.
  CustomDrawTypes_t* record = m_records.emplace(key, std::make_unique<CustomDrawTypes_t>()).first->second.get();
  try {
    if (const glo::Optional_t<std::wstring> path = TypeFileOfFamily(family); path.IsSet()) record->Open(path.Get());
  } catch (const fil::FileNotFound_t&) {
  } catch (const MdbException_t&) {
  } catch (const tdb::Exception_t&) {
    // Without a product directory there is no file to read: the record stays
    // not loaded, as for a family without one.
  }
  return record;
}

void CustomDrawTypesCache_t::ReleaseThread(std::thread::id thread) {
  // Records are moved here under the lock and destroyed after the inner block ends, so closing
  // files does not hold up other threads.
  std::vector<std::unique_ptr<CustomDrawTypes_t>> dropped;
  {
    win::CriticalSectionLock_t lock(m_lock);
    for (auto it = m_records.begin(); it != m_records.end();) {
      if (it->first.second == thread) {
        dropped.push_back(std::move(it->second));
        it = m_records.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The files close outside the lock.
}

std::size_t CustomDrawTypesCache_t::GetRecordCount() const {
  win::CriticalSectionLock_t lock(m_lock);
  return m_records.size();
}

CustomDrawTypes_t* GetCustomDrawTypes(std::uint16_t family) { return CustomDrawTypesCache_t::Instance().Get(family); }

CustomDrawTypes_t* GetCustomDrawTypesForProduct(std::uint32_t productKey) {
  // The family is the upper half of the product key: 0x00350002 gives family 0x0035.
  return GetCustomDrawTypes(static_cast<std::uint16_t>(productKey >> 16));
}

}  // namespace mpl
