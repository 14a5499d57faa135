#include "frame/VD_HelpBook.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>

#include <iterator>
#include <mutex>

#include "vdres/CustomResources_help.h"
#include "win/WIN_CustomResource.h"

namespace vd {

namespace {

constexpr const char* kHelpFolder = "vardentis-help/";

// The files of resources/help/help.txt by their ids.
struct HelpFile_t {
  unsigned id;
  const char* name;
};
constexpr HelpFile_t kHelpFiles[] = {
    {60001, "vardentis.hhp"},  {60002, "contents.hhc"}, {60003, "index.hhk"},
    {60004, "welcome.html"},   {60005, "documents.html"}, {60006, "map.html"},
    {60007, "transfers.html"}, {60008, "preferences.html"},
};

}  // namespace

wxString GetHelpBookLocation() {
  static std::once_flag registered;
  static std::once_flag resources;
  std::call_once(resources, [] { vdres::RegisterCustomResources_help(); });
  std::call_once(registered, [] {
    // Every file is found before the file system sees any, so a missing one
    // leaves it untouched and the next call tries again.
    win::CustomResource_t bytes[std::size(kHelpFiles)];
    for (std::size_t i = 0; i < std::size(kHelpFiles); ++i) bytes[i] = win::LoadCustomResource(kHelpFiles[i].id, L"HELP");
    wxFileSystem::AddHandler(new wxMemoryFSHandler);
    for (std::size_t i = 0; i < std::size(kHelpFiles); ++i) {
      wxMemoryFSHandler::AddFile(wxString(kHelpFolder) + kHelpFiles[i].name, bytes[i].data, bytes[i].size);
    }
  });
  return wxString("memory:") + kHelpFolder + kHelpFiles[0].name;
}

}  // namespace vd
