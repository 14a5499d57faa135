#pragma once
// The failures of the installed-product directory.

#include <string>

#include "glo/GLO_Exception.h"

namespace tdb {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

// A product whose registration or files are damaged or incomplete; carries
// its name for start-up's message.
class BadProductInstallation_t : public Exception_t {
 public:
  BadProductInstallation_t(const char* sourceFile, unsigned line, const std::wstring& productName,
                           const std::wstring& message = {})
      : Exception_t(sourceFile, line, message), m_productName(productName) {}
  const std::wstring& GetProductName() const { return m_productName; }

 private:
  std::wstring m_productName;
};

class NoProductsInstalled_t : public Exception_t {
 public:
  NoProductsInstalled_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

class NoProductSelected_t : public Exception_t {
 public:
  NoProductSelected_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

}  // namespace tdb
