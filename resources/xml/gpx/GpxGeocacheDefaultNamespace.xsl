<?xml version="1.0" encoding="UTF-8"?>
<!-- Copies a GPX 1.1 document element by element (each under its qualified
     name, with its namespaces and attributes), re-creating the elements of
     the geocache namespace under their local names, so that they carry that
     namespace as their default namespace instead of a prefix. Comments and
     processing instructions are dropped. -->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns="http://www.topografix.com/GPX/1/1"
                xmlns:gpxx="http://www.korvex.example/xmlschemas/GpxExtensions/v3"
                xmlns:groundspeak="http://www.cachequest.example/cache/1/0">

  <xsl:template match="*">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="groundspeak:*">
    <xsl:element name="{local-name()}" namespace="http://www.cachequest.example/cache/1/0">
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="node()"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="text()">
    <xsl:value-of select="."/>
  </xsl:template>

  <xsl:template match="comment() | processing-instruction()"/>

</xsl:stylesheet>
