#include "xml/XML_IsXmlFile.h"

#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace xml {

bool IsXmlFile(const std::wstring& path) {
  try {
    IFileStream_t input(path);
    Reader_t reader(input, SchemaList_t{});
    return true;
  } catch (const Exception_t&) {
    return false;
  }
}

}  // namespace xml
