#pragma once
// A folder that stands for the connected phones, written by the tests: one
// subfolder per phone with its friendly name and its memory card's files.
// Installed as the layer's back end while it lives.

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "sym/SYM_ConnApi.h"
#include "sym/SYM_NokiaApi.h"

namespace sym::test {

class PhoneFolder_t {
 public:
  PhoneFolder_t() {
    std::random_device seed;
    root = std::filesystem::temp_directory_path() / ("sym-phones-" + std::to_string(seed()));
    std::filesystem::create_directories(root);
    m_previous = SetConnApi(std::make_shared<FolderConnApi_t>(root));
  }
  ~PhoneFolder_t() {
    SetConnApi(m_previous);
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
  PhoneFolder_t(const PhoneFolder_t&) = delete;
  PhoneFolder_t& operator=(const PhoneFolder_t&) = delete;

  // Another back end over the folder in place of the plain one.
  void Install(std::shared_ptr<ConnApiIntf_t> api) const { SetConnApi(std::move(api)); }

  // The phone's card folder; with a description unless told otherwise.
  std::filesystem::path AddPhone(const std::string& serial, const std::string& friendlyName,
                                 bool description = true) const {
    const auto card = root / serial;
    std::filesystem::create_directories(card);
    std::ofstream(card / FolderConnApi_t::kNameFile, std::ios::binary) << friendlyName << "\n";
    if (description) Write(serial, "Korvex/KorvexDevice.xml", "<Device/>");
    return card;
  }
  void Write(const std::string& serial, const std::string& relative, const std::string& bytes) const {
    const auto path = root / serial / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::filesystem::path root;

 private:
  std::shared_ptr<ConnApiIntf_t> m_previous;
};

}  // namespace sym::test
