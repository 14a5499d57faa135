/*
 * Builds a throwaway directory under the system's temp folder and makes it the current desktop
 * through SetDesktop until the object is destroyed. The Add methods append tab-separated lines to
 * text files below the root, so repeated calls add up in call order. Each object puts back the
 * desktop it found, so nested ones must end in reverse order, as locals do.
 */
#pragma once
// A folder that stands for the Palm desktop software, written by the tests:
// the three libraries, the users, their settings and storage locations, the
// conduits. Installed as the layer's back end while it lives.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "plm/PLM_Desktop.h"

namespace plm::test {

class DesktopFolder_t {
 public:
  DesktopFolder_t() {
    std::random_device seed;
    root = std::filesystem::temp_directory_path() / ("plm-desktop-" + std::to_string(seed()));
    std::filesystem::create_directories(root);
    // Empty files are enough: writing no text still creates the file, and a test deletes one to
    // make that library missing.
    for (const char* name : {"CondMgr.dll", "UserData.dll", "InstAide.dll"}) Write(name, "");
    m_previous = SetDesktop(std::make_shared<FolderDesktop_t>(root.string()));
  }
  ~DesktopFolder_t() {
    // The earlier desktop returns before the folder goes, so the current one is not left on a
    // deleted path.
    SetDesktop(m_previous);
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
  // A copy would restore the desktop and delete the folder a second time.
  DesktopFolder_t(const DesktopFolder_t&) = delete;
  DesktopFolder_t& operator=(const DesktopFolder_t&) = delete;

  void Write(const std::string& relative, const std::string& text) const {
    const auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    // Appends, so a test that wants new content must remove the file first.
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
  }
  void AddUser(std::uint32_t id, const std::string& name, const std::string& folder) const {
    Write("Users.txt", std::to_string(id) + "\t" + name + "\t" + folder + "\n");
    std::filesystem::create_directories(root / folder);
  }
  void AddConduit(const std::string& creator, const std::string& folder, const std::string& file) const {
    Write("Conduits.txt", creator + "\t" + folder + "\t" + file + "\n");
  }
  void AddLocation(const std::string& userFolder, std::uint32_t id, const std::string& type,
                   const std::string& name) const {
    Write(userFolder + "/Locations.txt", std::to_string(id) + "\t" + type + "\t" + name + "\n");
  }
  void AddSetting(const std::string& userFolder, const std::string& section, const std::string& key,
                  const std::string& value) const {
    Write(userFolder + "/Settings.txt", section + "\t" + key + "\t" + value + "\n");
  }
  // Location 0 gives "Install"; location 5 gives "Install_5".
  std::filesystem::path Queue(const std::string& userFolder, std::uint32_t location = 0) const {
    return root / userFolder / (location == 0 ? std::string("Install") : "Install_" + std::to_string(location));
  }

  std::filesystem::path root;

 private:
  std::shared_ptr<DesktopIntf_t> m_previous;
};

}  // namespace plm::test
