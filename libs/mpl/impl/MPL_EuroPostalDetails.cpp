// The details of a European postal code: the map of its postal point, the
// point's position and full code, and the region or country it lies in.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_Utilities.h"

namespace mpl {

namespace {

// The name of the first list item that has the number, as stored.
template <class Found_t>
const Found_t* FindPlaceNumber(const std::vector<Found_t>& list, std::uint32_t number) {
  for (const Found_t& item : list)
    if (item.number == number) return &item;
  return nullptr;
}

// The engine's UTF-16 text as wide text.
std::wstring Utf16Text(const char16_t* text) {
  std::wstring out;
  for (std::size_t i = 0; text[i]; ++i) {
    const char32_t u = text[i];
    if (u >= 0xD800 && u < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      out += static_cast<wchar_t>(u);
    }
  }
  return out;
}

}  // namespace

bool MapDirectory_t::GetEuroPostalCodeDetails(std::uint32_t n, EuroPostalCodeDetails_t& result) {
  MDB_mdr_epcode_type record{};
  if (MDB_mdr_read_section35(&m_ctx, &record, n) != MDB_OK) return false;
  const std::uint32_t mapId = GetMapId(record.postal_point.map);
  result.map = OpenMapInFamily(m_family, mapId);
  // Room for 32 UTF-16 units and their terminator.
  char16_t text[33] = {};
  std::uint16_t usable = 0;
  glo::NarrowToUShort(32, usable, __FILE__, __LINE__);
  scposn_type position{};
  std::uint32_t index = 0;
  std::uint8_t flag = 0;
  if (MDB_lbl_read_postal_point(result.map.GetMdbContext(), record.postal_point.offset, record.element, &position,
                                &index, &flag, text, (usable + 1u) * sizeof(char16_t), 0, nullptr) != MDB_OK)
    return false;
  result.productKey = FindMapInFamily(m_family, mapId).productKey;
  result.position = geo::Position_t(position.lat, position.lon);
  result.code = Utf16Text(text);
  result.place.clear();
  const std::wstring* name = nullptr;
  if (m_ctx.sections[36].flags & 0x20) {
    GetCountryList();
    if (const FoundCountry_t* c = FindPlaceNumber(m_countries, record.postal_point.place)) name = &c->name;
  } else {
    GetStateList();
    if (const FoundState_t* r = FindPlaceNumber(m_states, record.postal_point.place)) name = &r->name;
  }
  if (name) result.place = L", " + *name;
  return true;
}

}  // namespace mpl
