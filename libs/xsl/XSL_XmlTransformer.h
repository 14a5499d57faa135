#pragma once
// Applies an XSLT stylesheet carried inside the program to an XML file and
// writes the result to another file (foreign formats are turned into ones the
// program reads, e.g. SWX into GPX 1.1).

#include <cstdint>
#include <string>

namespace xsl {

// The stylesheet is the custom resource (stylesheetId, "XSL"); a missing one
// raises win::Error_t and nothing is transformed. The input is read by the
// program's hardened parser, never by the XSLT library itself. The output file
// is replaced only by a complete result. Any failure of the transformation
// raises glo::XsltException_t whose message is the input path and whose
// detail is the library's own error text.
void TransformXml(const std::wstring& inputPath, const std::wstring& outputPath,
                  std::int32_t stylesheetId);

}  // namespace xsl
