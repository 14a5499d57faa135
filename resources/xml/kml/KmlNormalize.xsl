<?xml version="1.0" encoding="UTF-8"?>
<!--
  Moves a KML document of any version into the KML 2.2 namespace: every
  element of a KML namespace (KML 2.0, 2.1, Google's and the OGC's 2.2) or of
  none is made again under its local name in the KML 2.2 namespace with its
  attributes. Elements of other namespaces (the Atom and xAL elements that
  KML 2.2 itself uses, Google Earth's extensions) keep their name and
  namespace. The prefixes an element declares stay declared, so that
  attributes of other namespaces keep theirs. The schema hints of the file
  (xsi: attributes) are left out: the moved document is validated against
  the schemas the program carries, and a hint would name a namespace that is
  no longer there. Text is kept; comments and processing instructions are
  left out.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
  xmlns="http://www.opengis.net/kml/2.2">
  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="*">
    <xsl:element name="{name()}" namespace="{namespace-uri()}">
      <xsl:copy-of select="namespace::*[name() != '']"/>
      <xsl:copy-of select="@*[namespace-uri() != 'http://www.w3.org/2001/XMLSchema-instance']"/>
      <xsl:apply-templates/>
    </xsl:element>
  </xsl:template>

  <xsl:template priority="1" match="*[namespace-uri() = '' or
      namespace-uri() = 'http://earth.google.com/kml/2.0' or
      namespace-uri() = 'http://earth.google.com/kml/2.1' or
      namespace-uri() = 'http://earth.google.com/kml/2.2' or
      namespace-uri() = 'http://www.opengis.net/kml/2.2']">
    <xsl:element name="{local-name()}" namespace="http://www.opengis.net/kml/2.2">
      <xsl:copy-of select="namespace::*[name() != '']"/>
      <xsl:copy-of select="@*[namespace-uri() != 'http://www.w3.org/2001/XMLSchema-instance']"/>
      <xsl:apply-templates/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="comment()|processing-instruction()"/>
</xsl:stylesheet>
