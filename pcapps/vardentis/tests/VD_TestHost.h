#pragma once
// The document's host in tests: records what the document shows and asks,
// answers questions and file dialogs from a script, and stands in for the
// windows, the web-link installer and the installed products.

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "VD_DocumentHost.h"
#include "glo/GLO_Exception.h"
#include "vdb/VDB_DatabaseProducts.h"
#include "win/WIN_MessageBox.h"

namespace vdapptest {

// Products installed by id; a map of any other product is missing.
class FakeProducts_t : public vdb::MapProductsIntf_t {
 public:
  std::set<std::uint32_t> installed;
  Availability_t Find(const vdb::Map_t& map) const override {
    return installed.count(map.productId) != 0 ? Availability_t::kAvailable : Availability_t::kMapMissing;
  }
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
  void ShowGoogleEarthPrompt() override { ++googleEarthPrompts; }
  geo::Box_t GetVisibleMapBox() override { return visibleMapBox; }
};

}  // namespace vdapptest
