<?xml version="1.0" encoding="UTF-8"?>
<!-- Test stylesheet that fails: its expression does not parse. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <xsl:value-of select="count(("/>
  </xsl:template>
</xsl:stylesheet>
