/*
 * Writes device description XML by joining strings, from a Description down to single elements.
 * Write() adds the declaration and the root; for version 3 the model goes into a device extension,
 * for other versions directly into the root. The helpers take the prefix with its colon, or an
 * empty string, so one set of code serves both forms. Values go in verbatim, so raw elements pass
 * through and text with special characters must arrive already escaped.
 */
#include "devfile/DevFile.h"

#include <fstream>
#include <stdexcept>

namespace devfile {

namespace {

std::string Element(const std::string& p, const std::string& name, const std::string& content) {
  return "<" + p + name + ">" + content + "</" + p + name + ">";
}

// An absent value writes nothing, while a present but empty string still writes an empty element.
std::string Optional(const std::string& p, const std::string& name, const std::optional<std::string>& value) {
  return value ? Element(p, name, *value) : std::string();
}

std::string Join(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& item : items) all += item;
  return all;
}

// An empty list leaves the whole Extensions element out.
std::string Extensions(const std::string& p, const std::vector<std::string>& items) {
  return items.empty() ? std::string() : Element(p, "Extensions", Join(items));
}

// With components set, both numbers use the same element name and only their order tells major
// from minor.
std::string Version(const std::string& p, const UpdateFile& u, bool components) {
  if (components)
    return Element(p, "Version",
                   Element(p, "Component", std::to_string(u.major)) + Element(p, "Component", std::to_string(u.minor)));
  return Element(p, "Version", Element(p, "Major", std::to_string(u.major)) + Element(p, "Minor", std::to_string(u.minor)));
}

std::string MassStorage(const std::string& p, const Description& d, bool components) {
  std::string text;
  for (const DataType& type : d.dataTypes) {
    std::string files;
    for (const File& f : type.files) {
      // An empty identifier leaves out Identifier only; the Specification around it is still
      // written.
      const std::string format = f.identifier.empty() ? std::string() : Element(p, "Identifier", f.identifier);
      files += Element(p, "File",
                       Element(p, "Specification", format) +
                           Element(p, "Location",
                                   Optional(p, "Path", f.path) + Optional(p, "BaseName", f.baseName) +
                                       Element(p, "FileExtension", f.extension)) +
                           Element(p, "TransferDirection", f.direction));
    }
    text += Element(p, "DataType", Element(p, "Name", type.name) + files);
  }
  std::vector<UpdateFile> updates = d.updateFiles;
  // Ensures at least one UpdateFile: the device's own part number at version 1.0, without
  // description, path or file name. The list is a copy because d is const.
  if (updates.empty()) updates.push_back(UpdateFile{d.partNumber, 1, 0, {}, {}, {}});
  for (const UpdateFile& u : updates)
    text += Element(p, "UpdateFile",
                    Element(p, "PartNumber", u.partNumber) + Version(p, u, components) +
                        Optional(p, "Description", u.description) + Optional(p, "Path", u.path) +
                        Optional(p, "FileName", u.fileName));
  return Element(p, "MassStorageMode", text);
}

// Model, Id, DisplayName, MassStorageMode, KorvexMode, Extensions.
std::string ModelContent(const std::string& p, const Description& d, bool v4, const std::vector<std::string>& ext) {
  // The v4 model has no part number of its own; Write() puts it in the version 3 root instead.
  std::string model = v4 ? Element(p, "SoftwareVersion", std::to_string(d.softwareVersion))
                         : Element(p, "PartNumber", d.partNumber) +
                               Element(p, "SoftwareVersion", std::to_string(d.softwareVersion));
  model += Element(p, "Description", d.description) + Extensions(p, d.modelExtensions);
  std::string text = Element(p, "Model", model) + Element(p, "Id", std::to_string(d.unitId)) + Join(d.afterId) +
                     Optional(p, "DisplayName", d.displayName);
  if (d.massStorageMode) text += MassStorage(p, d, v4);
  // Independent of the mass-storage mode, so a document can have both, or neither. A present but
  // empty list still writes the Application element, with no data types in it.
  if (d.applicationDataTypes) {
    std::string types;
    for (std::uint16_t t : *d.applicationDataTypes) types += Element(p, "DataType", std::to_string(t));
    // Application is put together by hand because Element() cannot write attributes.
    text += Element(p, "KorvexMode", Element(p, "Protocols", "<" + p + "Application Id=\"1\">" + types + "</" + p +
                                                                   "Application>"));
  }
  return text + Extensions(p, ext);
}

// Starts with a space so that it can directly follow a tag name. It takes the bare prefix, without
// the colon the other helpers expect.
std::string Declare(const std::string& prefix, const std::string& ns) {
  return prefix.empty() ? " xmlns=\"" + ns + "\"" : " xmlns:" + prefix + "=\"" + ns + "\"";
}

}  // namespace

std::string MainNamespace(int version) { return kHost + "KorvexDevice/v" + std::to_string(version); }

std::string Write(const Description& d) {
  const std::string p = d.prefix.empty() ? std::string() : d.prefix + ":";
  std::string head = "<?xml version=\"1.0\"";
  if (!d.encoding.empty()) head += " encoding=\"" + d.encoding + "\"";
  head += "?>\n<" + p + "Device" + Declare(d.prefix, MainNamespace(d.version)) + ">";
  std::string body;
  // Only 3 is special; any other number, even one without a schema, gets the layout with the model
  // in the root.
  if (d.version == 3) {
    std::vector<std::string> ext;
    // The model always uses the dx4 prefix, whatever d.prefix is. Its own extension list is empty
    // because the raw root extensions go beside it, after the model.
    if (d.deviceExtension)
      ext.push_back("<dx4:DeviceExtension" + Declare("dx4", kDeviceExtension4) + ">" +
                    ModelContent("dx4:", d, true, {}) + "</dx4:DeviceExtension>");
    ext.insert(ext.end(), d.rootExtensions.begin(), d.rootExtensions.end());
    body = Element(p, "PartNumber", d.partNumber) + Extensions(p, ext);
  } else {
    body = ModelContent(p, d, false, d.rootExtensions);
  }
  return head + body + "</" + p + "Device>\n";
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode keeps line ends as single newline bytes on every platform, so the file matches the
  // string exactly.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A failed open leaves the stream in a failed state too, so a path that cannot be opened is also
  // reported here.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const std::filesystem::path& path, const Description& d) { WriteFile(path, Write(d)); }

// An empty list of types writes no AllowedFileType at all.
std::string CustomMaps(std::uint32_t maxImages, const std::vector<std::string>& fileTypes) {
  std::string types;
  for (const std::string& t : fileTypes) types += "<cm:AllowedFileType>" + t + "</cm:AllowedFileType>";
  return "<cm:CustomMapsExtension" + Declare("cm", kCustomMaps) + "><cm:MaxImages>" + std::to_string(maxImages) +
         "</cm:MaxImages>" + types + "</cm:CustomMapsExtension>";
}

std::string AppPath(const std::string& path) {
  return "<ap:AppPathExtension" + Declare("ap", kAppPath) + "><ap:Path>" + path + "</ap:Path></ap:AppPathExtension>";
}

std::string DeviceExtension1(std::uint32_t ifix) {
  return "<dx1:DeviceExtension" + Declare("dx1", kDeviceExtension1) + "><dx1:Ifix>" + std::to_string(ifix) +
         "</dx1:Ifix></dx1:DeviceExtension>";
}

std::string Foreign(const std::string& content) {
  return "<f:Note xmlns:f=\"urn:example:foreign\" f:level=\"2\"><f:Text>" + content + "</f:Text></f:Note>";
}

}  // namespace devfile
