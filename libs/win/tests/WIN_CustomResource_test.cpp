#include <gtest/gtest.h>

#include <cwctype>
#include <random>
#include <string>
#include <vector>

#include "support/TestEnv.h"
#include "vdres/CustomResources_wintest.h"
#include "win/WIN_CustomResource.h"
#include "win/WIN_Error.h"

namespace {

TEST(CustomResource, CompiledInAndFoundByNumberAndType) {
  vdres::RegisterCustomResources_wintest();
  auto xsd = win::LoadCustomResource(1, L"xsd");
  const std::string expected = vdtest::ReadFileBytes(vdtest::SourcePath(VD_WIN_TEST_RESOURCES) / "tiny.xsd");
  ASSERT_EQ(xsd.size, expected.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(xsd.data), xsd.size), expected);
  EXPECT_EQ(win::LoadCustomResource(1, std::wstring(L"XSD")).data, xsd.data);

  struct Case {
    unsigned id;
    const wchar_t* type;
    unsigned line;
    unsigned code;
  } failures[] = {{9, L"XSD", 42, win::kErrorResourceNameNotFound},
                  {1, L"PNG", 42, win::kErrorResourceTypeNotFound},
                  {2, L"BIN", 61, win::kErrorResourceNameNotFound}};
  for (const auto& c : failures) {
    try {
      win::LoadCustomResource(c.id, c.type);
      FAIL() << c.id;
    } catch (const win::Error_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "WIN_LoadCustomResource");
      EXPECT_EQ(e.GetLine(), c.line);
      EXPECT_EQ(e.GetErrorCode(), c.code);
    }
  }
}

// Tables of types no compiled-in table has, some entries sharing a number
// and type (the first table's wins), others only the number or the type,
// some empty. Each lookup, by a random number and a random casing of a type
// (known or not), must answer as the header says: the first table, in the
// order of registration, holding an entry of that number and type without
// regard to case gives it, or throws when it is empty; without one, the
// type is unknown to every table or only the number is.
TEST(CustomResource, TheFirstTableWithTheNumberAndTheTypeInAnyCaseDecides) {
  static const std::uint8_t bytes[] = {1, 2, 3, 4};
  static const win::CustomResourceEntry_t first[] = {
      {7, L"Qz", bytes, 1}, {8, L"qz", bytes, 0}, {9, L"QZW", bytes + 1, 2}, {7, L"qzw", bytes + 2, 1}};
  static const win::CustomResourceEntry_t second[] = {
      {7, L"qZ", bytes + 3, 1}, {8, L"QZ", bytes, 3}, {10, L"qz", bytes, 4}, {11, L"Qzx", bytes, 0}};
  win::RegisterCustomResources(first, std::size(first));
  win::RegisterCustomResources(second, std::size(second));
  win::RegisterCustomResources(first, std::size(first));  // once only

  struct Answer {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    unsigned line = 0, code = 0;
  };
  const auto fold = [](std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
  };
  const auto expected = [&](unsigned id, const std::wstring& type) {
    bool typeKnown = false;
    for (const auto* table : {first, second}) {
      for (std::size_t i = 0; i < 4; ++i) {
        if (fold(table[i].type) != fold(type)) continue;
        typeKnown = true;
        if (table[i].id != id) continue;
        if (table[i].size == 0) return Answer{nullptr, 0, 61, win::kErrorResourceNameNotFound};
        return Answer{table[i].data, table[i].size};
      }
    }
    return Answer{nullptr, 0, 42, typeKnown ? win::kErrorResourceNameNotFound : win::kErrorResourceTypeNotFound};
  };
  std::mt19937 random(412);
  const std::vector<std::wstring> types = {L"qz", L"qzw", L"qzx", L"qzy", L"q"};
  int found = 0, empty = 0, noName = 0, noType = 0;
  for (int round = 0; round < 600; ++round) {
    std::wstring type = types[random() % types.size()];
    for (wchar_t& c : type)
      if (random() % 2) c = static_cast<wchar_t>(std::towupper(c));
    const unsigned id = 6 + random() % 7;
    SCOPED_TRACE(std::to_string(id) + " " + std::string(type.begin(), type.end()));
    const Answer want = expected(id, type);
    Answer got;
    try {
      const win::CustomResource_t r = win::LoadCustomResource(id, type);
      got = {r.data, r.size};
    } catch (const win::Error_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "WIN_LoadCustomResource");
      got = {nullptr, 0, e.GetLine(), e.GetErrorCode()};
    }
    EXPECT_EQ(got.data, want.data);
    EXPECT_EQ(got.size, want.size);
    EXPECT_EQ(got.line, want.line);
    EXPECT_EQ(got.code, want.code);
    found += want.line == 0;
    empty += want.line == 61;
    noName += want.line == 42 && want.code == win::kErrorResourceNameNotFound;
    noType += want.code == win::kErrorResourceTypeNotFound;
  }
  // Every kind of answer came up.
  EXPECT_GT(found, 50);
  EXPECT_GT(empty, 10);
  EXPECT_GT(noName, 50);
  EXPECT_GT(noType, 50);
}

}  // namespace
