#pragma once
// The readers the document imports exchange files with. Each fills the
// database it is given, which the document passes fresh and takes over only
// when the reader returns; failures pass on as the readers raise them. The
// program uses the exchange libraries' readers; tests give readers of their
// own through the document's host.

#include <string>

namespace vdb {
class Database_t;
}

namespace vd {

class ExchangeReadersIntf_t {
 public:
  virtual ~ExchangeReadersIntf_t() = default;
  // A GPX file of either version, through the GPX document factory. True
  // when its parse proved the file XML from its first byte to its last, as
  // the check of File Open would find it; false when it cannot say.
  virtual bool ReadGpx(const std::wstring& path, vdb::Database_t& database) = 0;
  virtual void ReadLoc(const std::wstring& path, vdb::Database_t& database) = 0;
  // Writes the GPX 1.1 text of the fitness log at swxPath to gpxPath.
  virtual void TransformSwx(const std::wstring& swxPath, const std::wstring& gpxPath) = 0;
};

// The program's readers.
ExchangeReadersIntf_t& GetExchangeReaders();

}  // namespace vd
