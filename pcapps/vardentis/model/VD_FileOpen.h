#pragma once
// File Open of the application: the dialog with the document's filter,
// starting in the "Default Directory" with the filter last chosen
// ("FileOpenFormat"), then the chosen file opened by the document.

namespace vd {

class Document_t;

// False when the user cancels or the file is not opened. A cancelled
// dialog leaves "FileOpenFormat" as it was; OK stores the chosen filter at
// once.
bool RunFileOpen(Document_t& document);

}  // namespace vd
