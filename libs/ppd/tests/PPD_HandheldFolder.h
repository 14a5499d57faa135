#pragma once
// A folder that stands for the connected handheld, with devsim's handheld
// map library registered on it. Installed as the layer's back end while it
// lives.

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "devsim/DevSimHandheld.h"
#include "ppd/PPD_Rapi.h"

namespace ppd::test {

// The simulator's calls as the folder back end's map library.
inline HandheldLibrary_t LibraryOf(devsim::Handheld& handheld) {
  HandheldLibrary_t library;
  library.invoke = [&handheld](const std::string& function, const std::vector<std::uint8_t>& input,
                               std::vector<std::uint8_t>& reply) { return handheld.Invoke(function, input, reply); };
  library.openStream = [&handheld](const std::string& function, const std::vector<std::uint8_t>& input,
                                   std::uint32_t& id) { return handheld.OpenStream(function, input, id); };
  library.writeStream = [&handheld](std::uint32_t id, const std::uint8_t* bytes, std::uint32_t count,
                                    std::uint32_t& written) { return handheld.WriteStream(id, bytes, count, written); };
  library.releaseStream = [&handheld](std::uint32_t id) { handheld.ReleaseStream(id); };
  return library;
}

// A Pocket PC's map library of version 1.10 with one storage card of 64 MB
// free.
inline void WithStorageCard(devsim::Handheld& handheld) {
  handheld.version = 110;
  devsim::HandheldLocation card;
  card.kind = 1;
  card.name = "Storage Card";
  card.path = "/Storage Card";
  card.freeBytes = 64u << 20;
  handheld.locations = {card};
}

class HandheldFolder_t {
 public:
  // With the simulator's library unless told otherwise.
  explicit HandheldFolder_t(bool withLibrary = true) {
    std::random_device seed;
    root = std::filesystem::temp_directory_path() / ("ppd-handheld-" + std::to_string(seed()));
    std::filesystem::create_directories(root);
    rapi = std::make_unique<FolderRapi_t>(root);
    if (withLibrary) rapi->SetLibrary(LibraryOf(handheld));
    m_previous = SetRapi(rapi.get());
  }
  ~HandheldFolder_t() {
    SetRapi(m_previous);
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
  HandheldFolder_t(const HandheldFolder_t&) = delete;
  HandheldFolder_t& operator=(const HandheldFolder_t&) = delete;

  void Write(const std::string& relative, const std::string& bytes) const {
    const auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path root;
  devsim::Handheld handheld;
  std::unique_ptr<FolderRapi_t> rapi;

 private:
  RapiIntf_t* m_previous = nullptr;
};

}  // namespace ppd::test
