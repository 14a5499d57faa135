#pragma once
// Opening a GPX file: the schemas it is validated against, the version told
// by the root's namespace, and the one-time repair of a file holding
// characters XML does not allow.

#include <memory>
#include <string>

#include "gpxex/GPXEX_Document.h"
#include "xml/XML_Parser.h"

namespace gpxex {

// Both GPX versions and the maker's extension schemas, keyed by namespace.
xml::SchemaList_t MakeSchemaSet();

// Parses (validating against MakeSchemaSet) and returns the document of the
// root's version. A root in neither GPX namespace, or a tree the binding
// cannot take, raises gpxex::InvalidGpxFile_t; parse failures pass as
// xml::ParseException_t.
// With ownDoctype, tells whether the document has a document type
// declaration of its own.
std::unique_ptr<DocumentIntf_t> ParseDocument(xml::IStream_t& input, bool* ownDoctype = nullptr);

// The document of the GPX file at path, with code page 65001 whatever the
// file's encoding; never null. A parse failure raises
// gpxex::InvalidGpxFile_t with the parser's text (naming file, line and
// column), except one about an invalid character: then a copy of the file
// without the characters XML does not allow is parsed once more, and its
// failure is the one reported, naming the file and the line the file has
// it on. Only UTF-8 and single-byte encodings are repaired (the latter
// rewritten as UTF-8); any other encoding, and a file the repair does not
// change, is refused with the first failure. The copy is held in memory.
// Failures to read the file pass unchanged.
std::unique_ptr<DocumentIntf_t> CreateDocument(const std::wstring& path);
// The same, and wellFormed tells whether the parse itself proved the file
// XML: its own bytes, first to last, parsed with no failure (no repaired
// copy), and it has no document type of its own, whose checks a validating
// parse does not apply to elements of the schemas. False on any failure.
std::unique_ptr<DocumentIntf_t> CreateDocument(const std::wstring& path, bool& wellFormed);

// The repair on bytes: the text without the characters XML 1.0 does not
// allow, as UTF-8 with its declaration saying so. Empty when the encoding
// can be neither read as UTF-8 nor transcoded from a single-byte code page.
glo::Optional_t<std::string> RepairXmlCharacters(const std::string& bytes);

}  // namespace gpxex
