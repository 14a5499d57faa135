#include "xml/XML_IsXmlFile.h"

#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace xml {

bool IsXmlFile(const std::wstring& path) {
  try {
    IFileStream_t input(path);
    // No tree: File Open asks this of files its importers cannot vouch
    // for, and the tree of a large file would cost many times its size only
    // to be dropped.
    CheckDocument(input, SchemaList_t{});
    return true;
  } catch (const Exception_t&) {
    return false;
  }
}

}  // namespace xml
