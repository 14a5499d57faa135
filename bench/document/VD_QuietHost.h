/*
 * Lets a vd::Document_t run unattended: requests for dialogs, messages and view updates return at
 * once with fixed answers, so no user or window enters the timing. The host keeps no state of its
 * own and also serves as the source of map products.
 */
#pragma once
// A document host for benchmarks: answers nothing and shows nothing; every
// map is available.

#include <memory>
#include <string>
#include <vector>

#include "VD_DocumentHost.h"
#include "VD_ExchangeReaders.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/database/VDB_DatabaseProducts.h"

namespace vdbench {

class QuietHost_t : public vd::DocumentHostIntf_t, public vdb::MapProductsIntf_t {
 public:
  int ShowMessage(const std::wstring&, unsigned) override { return 1; }
  bool ChooseFile(vd::FileChoice_t&) override { return false; }
  int AskQuery(const std::wstring&, const std::wstring&) override { return 7; }
  bool RunDxfExportDialog(vd::ExportDxfLogic_t&) override { return false; }
  void ShowConvertedNames(const std::vector<vd::RenamedWaypoint_t>&) override {}
  void UpdateAllViews(int) override {}
  void UpdateFormView(bool) override {}
  void OnTitleChanged() override {}
  void AddToRecentFileList(const std::wstring&) override {}
  void SetBusy(bool) override {}
  bool InstallWebLinkFile(const std::wstring&) override { return false; }
  // The host is its own product source, so the reference is good only as long as the host lives.
  const vdb::MapProductsIntf_t& GetMapProducts() override { return *this; }
  std::unique_ptr<vdb::ClipboardIntf_t> OpenClipboard() override { return nullptr; }
  // The vd:: is needed: without it the name would find this member, which would call itself
  // without end.
  vd::ExchangeReadersIntf_t& GetExchangeReaders() override { return vd::GetExchangeReaders(); }
  void ShowGoogleEarthPrompt() override {}
  geo::Box_t GetVisibleMapBox() override { return geo::Box_t(); }
  Availability_t Find(const vdb::Map_t&) const override { return Availability_t::kAvailable; }
};

}  // namespace vdbench
