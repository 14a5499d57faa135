<?xml version="1.0" encoding="UTF-8"?>
<!-- Test stylesheet: the items of a test catalogue as "title;count" lines. -->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:c="urn:vardentis:test:catalog:1">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/c:Catalog">
    <xsl:value-of select="c:Name"/>
    <xsl:text>&#10;</xsl:text>
    <xsl:for-each select="c:Item">
      <xsl:value-of select="c:Title"/>
      <xsl:text>;</xsl:text>
      <xsl:value-of select="c:Count"/>
      <xsl:text>&#10;</xsl:text>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
