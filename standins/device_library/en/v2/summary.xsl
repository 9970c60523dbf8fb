<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows a configuration summary as a plain table of its settings. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/device-config">
    <html><body>
      <h1><xsl:value-of select="@model-no"/></h1>
      <table>
        <xsl:for-each select="setting">
          <tr><td><xsl:value-of select="@name"/></td><td><xsl:value-of select="component"/></td></tr>
        </xsl:for-each>
      </table>
    </body></html>
  </xsl:template>
</xsl:stylesheet>
