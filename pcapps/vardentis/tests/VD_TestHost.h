#pragma once
// The document's host in tests: records what the document shows and asks,
// answers questions and file dialogs from a script, and stands in for the
// windows, the web-link installer, the installed products, the clipboard and
// the readers of exchange files.

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "VD_DocumentHost.h"
#include "VD_ExchangeReaders.h"
#include "VD_ExportDxfLogic.h"
#include "glo/GLO_Exception.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/database/VDB_DatabaseProducts.h"
#include "win/WIN_MessageBox.h"

namespace vdapptest {

// The names in a folder, sorted: what a save or export left behind.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Products installed by id; a map of any other product is missing.
class FakeProducts_t : public vdb::MapProductsIntf_t {
 public:
  std::set<std::uint32_t> installed;
  // The installed tiles' sizes by region id.
  std::map<std::uint32_t, std::uint32_t> tileSizes;
  Availability_t Find(const vdb::Map_t& map) const override {
    return installed.count(map.productId) != 0 ? Availability_t::kAvailable : Availability_t::kMapMissing;
  }
  std::uint32_t GetMapSize(const vdb::Map_t& map) const override {
    const auto size = tileSizes.find(map.regionId);
    return size == tileSizes.end() ? 0 : size->second;
  }
};

// Readers that run the test's functions, and record what they were asked;
// a kind without a function reads nothing.
class FakeReaders_t : public vd::ExchangeReadersIntf_t {
 public:
  using Read_t = std::function<void(const std::wstring& path, vdb::Database_t& database)>;
  Read_t gpx;
  Read_t loc;
  std::function<void(const std::wstring& swxPath, const std::wstring& gpxPath)> swx;
  // "gpx <path>", "loc <path>", "swx <path> <gpx path>" in order.
  std::vector<std::wstring> calls;

  // What the GPX reader says of the file being XML.
  bool gpxProvesXml = false;

  bool ReadGpx(const std::wstring& path, vdb::Database_t& database) override {
    calls.push_back(L"gpx " + path);
    if (gpx) gpx(path, database);
    return gpxProvesXml;
  }
  void ReadLoc(const std::wstring& path, vdb::Database_t& database) override {
    calls.push_back(L"loc " + path);
    if (loc) loc(path, database);
  }
  void TransformSwx(const std::wstring& swxPath, const std::wstring& gpxPath) override {
    calls.push_back(L"swx " + swxPath + L" " + gpxPath);
    if (swx) swx(swxPath, gpxPath);
  }
};

// The test's clipboard as the document opens it.
class OpenedClipboard_t : public vdb::ClipboardIntf_t {
 public:
  explicit OpenedClipboard_t(std::shared_ptr<vdb::MemoryClipboard_t> clipboard) : m_clipboard(std::move(clipboard)) {}
  unsigned RegisterFormat(const std::wstring& name) override { return m_clipboard->RegisterFormat(name); }
  bool IsFormatAvailable(unsigned format) const override { return m_clipboard->IsFormatAvailable(format); }
  void SetData(unsigned format, win::ClipBlock_t block) override { m_clipboard->SetData(format, std::move(block)); }
  glo::Optional_t<win::ClipBlock_t> GetData(unsigned format) override { return m_clipboard->GetData(format); }

 private:
  std::shared_ptr<vdb::MemoryClipboard_t> m_clipboard;
};

class FakeHost_t : public vd::DocumentHostIntf_t {
 public:
  struct Message_t {
    std::wstring text;
    unsigned style;
  };
  std::vector<Message_t> messages;
  // Answers to the messages in turn; OK when the script has run out.
  std::deque<int> answers;
  // The file dialogs asked, and their answers in turn (a cancel when the
  // script has run out).
  std::vector<vd::FileChoice_t> dialogs;
  std::deque<std::function<bool(vd::FileChoice_t&)>> fileAnswers;
  std::vector<std::vector<vd::RenamedWaypoint_t>> convertedNames;
  std::vector<int> viewUpdates;
  std::vector<bool> formViewUpdates;
  bool hasFormView = true;
  std::vector<std::wstring> recentFiles;
  int titleChanges = 0;
  int busyDepth = 0;
  std::vector<std::wstring> webLinks;
  FakeProducts_t products;
  // The query dialog's questions (question, caption) and its answers in
  // turn; closed (2) once the script has run out.
  std::vector<std::pair<std::wstring, std::wstring>> queries;
  std::deque<int> queryAnswers;
  // What a paste finds; with clipboardOpens false it cannot be opened.
  std::shared_ptr<vdb::MemoryClipboard_t> clipboard = std::make_shared<vdb::MemoryClipboard_t>();
  bool clipboardOpens = true;
  // The fake readers, or the program's own with libraryReaders.
  std::shared_ptr<FakeReaders_t> readers = std::make_shared<FakeReaders_t>();
  bool libraryReaders = false;
  // The DXF options dialog: the script's answer, or OK with the texts the
  // dialog shows (after its initialisation) when there is none.
  std::function<bool(vd::ExportDxfLogic_t&)> dxfDialog;
  int dxfDialogs = 0;
  int googleEarthPrompts = 0;
  geo::Box_t visibleMapBox;

  // Answers the next file dialog with this path and filter (from 1).
  void AnswerFile(const std::wstring& path, int filterIndex) {
    fileAnswers.push_back([path, filterIndex](vd::FileChoice_t& choice) {
      choice.fileName = path;
      choice.filterIndex = filterIndex;
      return true;
    });
  }
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> texts;
    for (const Message_t& m : messages) texts.push_back(m.text);
    return texts;
  }

  int ShowMessage(const std::wstring& text, unsigned style) override {
    messages.push_back({text, style});
    if (answers.empty()) return win::kIdOk;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int AskQuery(const std::wstring& question, const std::wstring& caption) override {
    queries.emplace_back(question, caption);
    if (queryAnswers.empty()) return 2;
    const int answer = queryAnswers.front();
    queryAnswers.pop_front();
    return answer;
  }
  bool RunDxfExportDialog(vd::ExportDxfLogic_t& logic) override {
    ++dxfDialogs;
    logic.Init();
    if (dxfDialog) return dxfDialog(logic);
    return !logic.OnOk(DxfScaleTexts(logic)).has_value();
  }
  // The texts of the four scale edits as the dialog shows them.
  static std::map<int, std::wstring> DxfScaleTexts(const vd::ExportDxfLogic_t& logic) {
    std::map<int, std::wstring> texts;
    for (int id : {vd::kDxfXyScale, vd::kDxfProximityScale, vd::kDxfZScale, vd::kDxfTextHeight})
      texts[id] = logic.GetControl(id).text;
    return texts;
  }
  bool ChooseFile(vd::FileChoice_t& choice) override {
    dialogs.push_back(choice);
    if (fileAnswers.empty()) return false;
    auto answer = std::move(fileAnswers.front());
    fileAnswers.pop_front();
    return answer(choice);
  }
  void ShowConvertedNames(const std::vector<vd::RenamedWaypoint_t>& names) override { convertedNames.push_back(names); }
  void UpdateAllViews(int hint) override { viewUpdates.push_back(hint); }
  void UpdateFormView(bool mapsChanged) override {
    if (!hasFormView) throw glo::WindowDoesNotExist_t("MainFrame", __LINE__);
    formViewUpdates.push_back(mapsChanged);
  }
  void OnTitleChanged() override { ++titleChanges; }
  void AddToRecentFileList(const std::wstring& path) override { recentFiles.push_back(path); }
  void SetBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
  bool InstallWebLinkFile(const std::wstring& path) override {
    webLinks.push_back(path);
    return true;
  }
  const vdb::MapProductsIntf_t& GetMapProducts() override { return products; }
  std::unique_ptr<vdb::ClipboardIntf_t> OpenClipboard() override {
    if (!clipboardOpens) return nullptr;
    return std::make_unique<OpenedClipboard_t>(clipboard);
  }
  vd::ExchangeReadersIntf_t& GetExchangeReaders() override {
    return libraryReaders ? vd::GetExchangeReaders() : *readers;
  }
  void ShowGoogleEarthPrompt() override { ++googleEarthPrompts; }
  geo::Box_t GetVisibleMapBox() override { return visibleMapBox; }
};

}  // namespace vdapptest
