#pragma once
// The parser library's classes named by the XML layer's headers. Only these
// declarations are pulled in, so that code using the XML layer does not compile
// the parser library's headers.

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMAttr;
class DOMDocument;
class DOMElement;
class DOMLSInput;
class DOMNode;
class XMLFormatTarget;
class XMLGrammarPool;
XERCES_CPP_NAMESPACE_END
