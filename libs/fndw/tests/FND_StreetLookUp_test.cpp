// How the address and intersection pages turn a remembered street (its
// full and base names) back into a street of the directory: the first the
// base name finds with exactly that full name.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "FND_TownFixture.h"
#include "fndw/FND_MdrFunctors.h"
#include "fndw/FND_NameStreetPages.h"
#include "fndw/FND_SpellNFind.h"
#include "glo/GLO_Exception.h"

namespace fndtest {
namespace {

class StreetLookUp : public TownFamily {};

TEST_F(StreetLookUp, AFullNameIsFoundOnlyExactlyAndEmptyNamesFindNothing) {
  Install();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    ASSERT_TRUE(directory.IsOpen());
    const std::set<std::uint32_t> maps{1, 2, 3, 4};
    const std::wstring full = fnd::GetStreetName(directory, mpltest::town::kMain1, fnd::kStreetFullName);
    const std::wstring base = fnd::GetStreetName(directory, mpltest::town::kMain1, fnd::kStreetBaseName);
    EXPECT_EQ(full, L"MAIN ST");
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(fnd::LookUpStreetIndex(directory, maps, full, base), static_cast<std::int32_t>(mpltest::town::kMain1));
    const auto found = fnd::FindStreet(directory, maps, full, base);
    ASSERT_TRUE(found.IsSet());
    EXPECT_EQ(found.Get().index, mpltest::town::kMain1);
    // Empty names, and a full name the base name does not find.
    EXPECT_EQ(fnd::LookUpStreetIndex(directory, maps, L"", base), -1);
    EXPECT_EQ(fnd::LookUpStreetIndex(directory, maps, full, L""), -1);
    EXPECT_EQ(fnd::LookUpStreetIndex(directory, maps, L"MAIN STREET", L"MAIN"), -1);
    EXPECT_FALSE(fnd::FindStreet(directory, maps, L"MAIN STREET", L"MAIN").IsSet());
    // A city the directory does not know holds no street.
    EXPECT_FALSE(fnd::FindStreetInLocation(directory, maps, L"MAIN STREET", L"MAIN", L"Nowhere", L"", L"").IsSet());
    // A city is required.
    EXPECT_THROW(fnd::FindStreetInLocation(directory, maps, full, base, L"", L"", L""), glo::Assert_t);
  });
}

TEST_F(StreetLookUp, ALookUpNeedsAnOpenDirectory) {
  mpl::MapDirectory_t closed;
  EXPECT_THROW(fnd::LookUpStreetIndex(closed, {}, L"MAIN ST", L"MAIN"), glo::Assert_t);
  EXPECT_THROW(fnd::FindStreet(closed, {}, L"MAIN ST", L"MAIN"), glo::Assert_t);
}

}  // namespace
}  // namespace fndtest
