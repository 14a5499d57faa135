#include <gtest/gtest.h>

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

}  // namespace
