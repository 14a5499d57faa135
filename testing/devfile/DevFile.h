#pragma once
// devfile: device description documents ("KorvexDevice.xml") of versions 1,
// 2 and 3 from a compact description in code. The text is written here on
// its own, element by element in schema order, so the readers' tests compare
// the bindings with an independent writing of the format. Raw elements can
// be put into the extension slots and between members to build documents
// the schemas refuse.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devfile {

inline const std::string kHost = "http://www.korvex.com/xmlschemas/";
// The main namespace of a version (1, 2, 3; any other number gives the
// namespace path of that version, which no schema declares).
std::string MainNamespace(int version);
inline const std::string kDeviceExtension1 = kHost + "KorvexDeviceExtensions/v1";
inline const std::string kDeviceExtension4 = kHost + "KorvexDeviceExtensions/v4";
inline const std::string kCustomMaps = kHost + "KorvexDeviceExtensions/CustomMaps/v1";
inline const std::string kAppPath = kHost + "KorvexMobileAppPathExtension/v1";

struct File {
  // Empty: no Identifier.
  std::string identifier;
  std::optional<std::string> path;
  std::optional<std::string> baseName;
  std::string extension = "gpx";
  std::string direction = "InputOutput";
};

struct DataType {
  std::string name;
  std::vector<File> files;
};

struct UpdateFile {
  std::string partNumber;
  std::uint16_t major = 1;
  std::uint16_t minor = 0;
  std::optional<std::string> description;
  std::optional<std::string> path;
  std::optional<std::string> fileName;
};

struct Description {
  int version = 2;
  std::string partNumber = "006-B0123-00";
  std::uint16_t softwareVersion = 270;
  std::string description = "Trail Unit";
  std::uint32_t unitId = 12345;
  std::optional<std::string> displayName;
  bool massStorageMode = true;
  std::vector<DataType> dataTypes;
  // With a mass-storage mode and none given, one of the device's part number.
  std::vector<UpdateFile> updateFiles;
  // A link-protocol mode with one application protocol and these data types.
  std::optional<std::vector<std::uint16_t>> applicationDataTypes;
  // Version 3: whether the device model (device extension 4) is there.
  bool deviceExtension = true;
  // Raw elements: in the root's Extensions (version 3: after the model), in
  // the model's Extensions, and right after the model's Id.
  std::vector<std::string> rootExtensions;
  std::vector<std::string> modelExtensions;
  std::vector<std::string> afterId;
  // Prefix of the main namespace; empty writes it as the default namespace.
  std::string prefix;
  // Written as the XML declaration's encoding when not empty.
  std::string encoding = "UTF-8";
};

std::string Write(const Description& d);
void WriteFile(const std::filesystem::path& path, const Description& d);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// Raw extension elements, each declaring its own namespace.
std::string CustomMaps(std::uint32_t maxImages, const std::vector<std::string>& fileTypes = {"jpg"});
std::string AppPath(const std::string& path);
std::string DeviceExtension1(std::uint32_t ifix);
// An element of a namespace no schema declares.
std::string Foreign(const std::string& content = "kept");

}  // namespace devfile
