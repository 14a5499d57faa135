/*
 * Makes brushes by id on first request and hands out the held one afterwards. A constant table
 * shared by all caches maps an id to a description, and the description builds the brush, either
 * from a colour or from a picture. Each cache owns the brushes it built; those found by type key
 * sit in a separate map.
 */
#include "map/render/MAP_BrushCache.h"

#include "glo/GLO_Exception.h"
#include "map/render/impl/MAP_MapPictures.h"

namespace map {

namespace {

// A recipe for a brush. Each call of CreateBrush builds a new one that the caller owns, so several
// caches can use the same recipe.
class BrushDescriptionIntf_t {
 public:
  virtual ~BrushDescriptionIntf_t() = default;
  virtual std::unique_ptr<gdi::BrushDescriptor_t> CreateBrush() const = 0;
};

class SolidBrushDescription_t : public BrushDescriptionIntf_t {
 public:
  explicit SolidBrushDescription_t(std::uint32_t colour) : m_colour(colour) {}
  std::unique_ptr<gdi::BrushDescriptor_t> CreateBrush() const override {
    return std::make_unique<gdi::BrushDescriptor_t>(gdi::Color_t(m_colour));
  }

 private:
  std::uint32_t m_colour;
};

class TextureBrushDescription_t : public BrushDescriptionIntf_t {
 public:
  explicit TextureBrushDescription_t(int imageId) : m_imageId(imageId) {}
  // The picture is loaded here and not when the table is built, so an id nobody asks for costs no
  // loading.
  std::unique_ptr<gdi::BrushDescriptor_t> CreateBrush() const override {
    return std::make_unique<gdi::BrushDescriptor_t>(impl::LoadMapPicture(m_imageId));
  }

 private:
  int m_imageId;
};

const std::map<std::int32_t, std::unique_ptr<BrushDescriptionIntf_t>>& BrushTable() {
  // Built once, on the first call, even when several threads arrive together; after that it is
  // only read.
  static const std::map<std::int32_t, std::unique_ptr<BrushDescriptionIntf_t>> table = [] {
    // A value above 0xFFFF is a solid colour, any other a texture picture.
    static const std::pair<std::int32_t, std::uint32_t> kBrushes[] = {
        {0, 0x00000000u},  {1, 0xFFFFFFFFu},  {2, 26423},        {3, 26431},        {4, 26434},
        {5, 26433},        {6, 0xFFEBEBEBu},  {7, 0xFFB9D7AAu},  {8, 0xFF006000u},  {9, 26424},
        {10, 26430},       {11, 26429},       {12, 0xFF97AFD5u}, {13, 0xFFFFFFFFu}, {14, 26422},
        {15, 26435},       {16, 26421},       {17, 26420},       {18, 0xFF808080u}, {19, 0xFFFC3840u},
        {20, 26427},       {21, 0xFFFFF0D2u}, {22, 0xFFC0F0BCu}, {23, 0xFF00BFFFu}, {24, 0xFF55D5FFu},
        {25, 0xFF7BE8FFu}, {26, 0xFFA5F3FFu}, {27, 0xFFCEFFFFu}, {28, 0xFF98C064u}, {29, 0xFFA0A0FFu},
        {30, 0xFFB0B0FFu}, {31, 0xFFC0C0FFu}, {32, 0xFFD0D0FFu}, {33, 0xFFE0E0FFu}, {34, 0xFFADC1E8u},
        {35, 0xFFE8E064u}, {36, 0xFFD8A850u}, {37, 0xFFDCD494u}, {38, 0xFFFCDC00u}, {39, 0xFFFFFFFFu},
        {40, 0xFF784400u}, {41, 26425},       {42, 26426},       {43, 26494},       {44, 0xFFE400E4u},
        {45, 0xFFDCD494u}, {46, 0xFFFFFFE6u}, {47, 0xFFEBEBEBu}, {48, 0xFFFFFFFFu}, {49, 0xFF647786u},
        {50, 0xFF807040u}, {51, 26476},       {52, 26477},       {53, 26478},       {54, 26479},
        {55, 26480},       {56, 26481},       {57, 26482},       {58, 26483},       {59, 26484},
        {60, 26485},       {61, 26486},       {62, 26487},       {63, 26488},       {64, 26489},
        {65, 26490},       {67, 26492},       {68, 26493}};
    std::map<std::int32_t, std::unique_ptr<BrushDescriptionIntf_t>> built;
    for (const auto& [id, value] : kBrushes) {
      // Brush 0 is a solid transparent colour, not a picture.
      const bool texture = id != 0 && value <= 0xFFFFu;
      // Id 2 with 26423 becomes a picture brush, id 6 with 0xFFEBEBEB a solid one.
      if (texture)
        built.emplace(id, std::make_unique<TextureBrushDescription_t>(int(value)));
      else
        built.emplace(id, std::make_unique<SolidBrushDescription_t>(value));
    }
    return built;
  }();
  return table;
}

}  // namespace

BrushCache_t::BrushCache_t(tdb::ProductSelection_t& selection, ScaleIntf_t& scale)
    : m_selection(selection), m_scale(scale) {
  // The selection keeps this object's address until the destructor removes it, so it must outlive
  // the cache.
  m_selection.AddListener(this);
}

BrushCache_t::~BrushCache_t() { m_selection.RemoveListener(this); }

// The reference points to a separately allocated brush, so it stays valid while further ids are
// added.
const gdi::BrushDescriptor_t& BrushCache_t::GetBrush(std::int32_t id) {
  const auto held = m_idBrushes.find(id);
  if (held != m_idBrushes.end()) return *held->second;
  const auto& table = BrushTable();
  const auto description = table.find(id);
  // The id must be in the table; the ids have a gap at 66.
  glo::Assert(description != table.end(), __FILE__, __LINE__);
  std::unique_ptr<gdi::BrushDescriptor_t> brush = description->second->CreateBrush();
  glo::Assert(brush != nullptr, __FILE__, __LINE__);
  // Stored only once the brush exists: if its creation throws, the map is unchanged and the next
  // request tries again.
  const auto inserted = m_idBrushes.emplace(id, std::move(brush));
  glo::Assert(inserted.second, __FILE__, __LINE__);
  return *inserted.first->second;
}

// If the key is already present, the held brush stays, the new one is destroyed and the iterator
// points to the old entry.
BrushCache_t::TypeBrushes_t::iterator BrushCache_t::AddTypeBrush(const BrushTypeKey_t& key,
                                                                  std::unique_ptr<gdi::BrushDescriptor_t> brush) {
  return m_typeBrushes.emplace(key, std::move(brush)).first;
}

}  // namespace map
