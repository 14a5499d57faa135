/*
 * Loads a picture for every known topmark code at construction, so a lookup only searches the
 * finished map and loads nothing. An unknown code raises an exception instead of giving a null or
 * substitute picture.
 */
#include "map/render/MAP_TopmarkCache.h"

#include <utility>

#include "map/render/impl/MAP_MapPictures.h"

namespace map {

TopmarkCache_t::TopmarkCache_t() {
  // The codes run from 1 to 56 and from 150 to 170, with none between. Some resources serve two
  // codes, such as 26359 for 10 and 150.
  static const std::pair<std::uint8_t, int> kTopmarks[] = {
      {1, 26376},   {2, 26383},   {3, 26371},   {4, 26387},   {5, 26366},   {6, 26381},   {7, 26397},
      {8, 26356},   {9, 26406},   {10, 26359},  {11, 26384},  {12, 26382},  {13, 26377},  {14, 26391},
      {15, 26404},  {16, 26358},  {17, 26401},  {18, 26403},  {19, 26357},  {20, 26390},  {21, 26389},
      {22, 26392},  {23, 26354},  {24, 26362},  {25, 26373},  {26, 26368},  {27, 26372},  {28, 26394},
      {29, 26393},  {30, 26355},  {31, 26350},  {32, 26351},  {33, 26375},  {34, 26378},  {35, 26388},
      {36, 26396},  {37, 26400},  {38, 26395},  {39, 26407},  {40, 26374},  {41, 26410},  {42, 26411},
      {43, 26412},  {44, 26413},  {45, 26379},  {46, 26414},  {47, 26364},  {48, 26405},  {49, 26386},
      {50, 26370},  {51, 26385},  {52, 26361},  {53, 26360},  {54, 26369},  {55, 26367},  {56, 26363},
      {150, 26359}, {151, 26358}, {152, 26397}, {153, 26391}, {154, 26380}, {155, 26353}, {156, 26352},
      {157, 26408}, {158, 26409}, {159, 26398}, {160, 26399}, {161, 26402}, {162, 26401}, {163, 26406},
      {164, 26404}, {165, 26381}, {166, 26374}, {167, 26403}, {168, 26390}, {169, 26392}, {170, 26389}};
  // Each entry loads its own picture, even where two codes name the same resource.
  for (const auto& [code, resource] : kTopmarks) m_images.emplace(code, impl::LoadMapPicture(resource));
}

TopmarkCache_t::~TopmarkCache_t() = default;

const gdi::DibSection_t& TopmarkCache_t::GetTopmark(std::uint8_t code) const {
  const auto found = m_images.find(code);
  if (found == m_images.end()) throw ImageNotFoundException_t(__FILE__, __LINE__);
  // The reference leads to a picture the cache holds, so it must not be used after the cache is
  // gone.
  return *found->second;
}

}  // namespace map
