#pragma once
// The one document of the program, as far as start-up needs it: it is made
// empty or for the file named on the command line. Reading and writing
// documents come with the document's own commands.

#include <string>

namespace vd {

class Document_t {
 public:
  // An empty, untitled document.
  void OnNewDocument();
  // The document of an existing file: a missing file throws
  // fil::FileNotFound_t with its name. The file's content is not read yet.
  void OnOpenDocument(const std::wstring& path);

  const std::wstring& GetPathName() const { return m_path; }
  // The file name, or string 61440 ("Untitled").
  std::wstring GetTitle() const;

 private:
  std::wstring m_path;
};

}  // namespace vd
