/*
 * Loads sample XML documents through PdaStatusFile_t and checks the values bound from them,
 * including lists, their order and absent elements. Load has to succeed before GetStatus may be
 * called. The last test reads no document: it checks how the path is put together from the user's
 * entry and the registered conduit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "plm/PLM_Exception.h"
#include "plm/PLM_PdaStatusBinding.h"
#include "plm/PLM_PdaStatusFile.h"
#include "plm/tests/PLM_DesktopFolder.h"
#include "xml/XML_Exception.h"
#include "support/TestEnv.h"

namespace {

std::wstring Fixture(const char* name) { return glo::FromUtf8((vdtest::SourcePath(VD_PDASTATUS_DIR) / name).string()); }

TEST(PdaStatus, ApplicationsAndTheirDataInDocumentOrder) {
  plm::PdaStatusFile_t file(Fixture("TwoApplications.xml"));
  file.Load();
  const ps1::PdaStatus_t& status = file.GetStatus();
  const auto& apps = status.ProtocolCapabilities.Application;
  // An ASSERT, because the lines below index into the list and must not run if it is shorter.
  ASSERT_EQ(apps.size(), 2u);
  EXPECT_EQ(apps[0].Id.Get(), 10);
  ASSERT_EQ(apps[0].Data.size(), 2u);
  EXPECT_EQ(apps[0].Data[0].Id.Get(), 110);
  EXPECT_EQ(apps[0].Data[1].Id.Get(), 202);
  EXPECT_EQ(apps[1].Id.Get(), 20);
  EXPECT_TRUE(apps[1].Data.empty());
  EXPECT_EQ(status.ProtocolCapabilities.Link.Get().Id.Get(), 1);
  EXPECT_EQ(status.ProtocolCapabilities.Transport.Get().Id.Get(), 3);
  // Above 2147483647, the largest signed 32-bit value, so the id has to be held unsigned.
  EXPECT_EQ(status.UnitId.Get(), 3456789012u);
  EXPECT_EQ(status.ProductData.ProductId.Get(), 412);
  EXPECT_EQ(status.ProductData.ProductDescription.Get(), L"iZel Software Version 2.50");
  // An absent single element reads as not set, an absent repeated one as an empty list.
  EXPECT_FALSE(status.DisplayName.IsSet());
  EXPECT_TRUE(status.TawsParams.empty());
}

TEST(PdaStatus, RepeatedTawsParamsKeepTheirOrderUnderAnyPrefix) {
  plm::PdaStatusFile_t file(Fixture("ThreeTaws.xml"));
  file.Load();
  const ps1::PdaStatus_t& status = file.GetStatus();
  std::vector<std::wstring> parts;
  std::vector<int> regions;
  for (const auto& taws : status.TawsParams) {
    parts.push_back(taws.TawsPartNumber.Get());
    regions.push_back(taws.DatabaseRegion.Get());
  }
  // Comparing whole vectors checks the count, the values and the order at once.
  EXPECT_EQ(parts, (std::vector<std::wstring>{L"ABC-12345", L"0Z9-ZZZZZ", L"XYZ-00000"}));
  EXPECT_EQ(regions, (std::vector<int>{1, 2, 255}));
  EXPECT_EQ(status.DisplayName.Get().Get(), L"Anna's iZel");
}

TEST(PdaStatus, DocumentsThatAreNotReadAtAll) {
  for (const char* name : {"LowerCaseTawsPartNumber.xml", "WithDoctype.xml", "NoSuchFile.xml"}) {
    SCOPED_TRACE(name);
    plm::PdaStatusFile_t file(Fixture(name));
    EXPECT_THROW(file.Load(), xml::Exception_t);
    // After a failed Load there is no status to hand out, not even a partly filled one.
    EXPECT_THROW(file.GetStatus(), glo::Assert_t);
  }
}

TEST(PdaStatus, TheUsersDocumentIsInTheStatusConduitsFolder) {
  plm::test::DesktopFolder_t desktop;
  desktop.AddUser(7, "Ann", "AnnF");
  // Ann exists but the conduit is not registered yet, so construction itself throws. With the
  // conduit in place, the unknown user Bob gives the same error type at the end.
  EXPECT_THROW(plm::PdaStatusFile_t(plm::PdaStatusFile_t::ForUser_t(), L"Ann"), plm::Error_t);
  // The folder name differs from the creator, so a path built from the wrong one would not match.
  desktop.AddConduit("IZST", "Status", "PdaStatus.xml");
  plm::PdaStatusFile_t file(plm::PdaStatusFile_t::ForUser_t(), L"Ann");
  EXPECT_EQ(file.GetPath(), (desktop.root / "AnnF" / "Status" / "PdaStatus.xml").wstring());
  EXPECT_THROW(plm::PdaStatusFile_t(plm::PdaStatusFile_t::ForUser_t(), L"Bob"), plm::Error_t);
}

}  // namespace
