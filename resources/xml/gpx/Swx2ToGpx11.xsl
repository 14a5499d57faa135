<?xml version="1.0" encoding="UTF-8"?>
<!-- Turns a fitness log (StridewayDatabase v2) into GPX 1.1: course points
     become waypoints; activities, multi-sport sessions and courses become
     tracks whose segments are the log's tracks, with heart rate and cadence
     in TrackPointExtension v1. Values are copied as text. -->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns="http://www.topografix.com/GPX/1/1"
                xmlns:sw2="http://www.korvex.example/xmlschemas/StridewayDatabase/v2"
                xmlns:tp1="http://www.korvex.example/xmlschemas/TrackPointExtension/v1"
                xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                exclude-result-prefixes="sw2">

  <xsl:output method="xml" encoding="utf-8" indent="yes"/>

  <xsl:template match="/">
    <gpx version="1.1" creator="SW2 to GPX11 XSLT stylesheet"
         xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd http://www.korvex.example/xmlschemas/TrackPointExtension/v1 http://www.korvex.example/xmlschemas/TrackPointExtensionv1.xsd">
      <xsl:apply-templates select="sw2:StridewayDatabase/sw2:Courses/sw2:Course/sw2:CoursePoint"/>
      <xsl:apply-templates select="sw2:StridewayDatabase/sw2:Activities/sw2:Activity"/>
      <xsl:apply-templates select="sw2:StridewayDatabase/sw2:Activities/sw2:MultiSportSession"/>
      <xsl:apply-templates select="sw2:StridewayDatabase/sw2:Courses/sw2:Course"/>
    </gpx>
  </xsl:template>

  <xsl:template match="sw2:CoursePoint">
    <wpt>
      <xsl:apply-templates select="sw2:Position"/>
      <xsl:apply-templates select="sw2:AltitudeMeters"/>
      <xsl:apply-templates select="sw2:Time"/>
      <xsl:apply-templates select="sw2:Name"/>
      <xsl:apply-templates select="sw2:Notes"/>
    </wpt>
  </xsl:template>

  <xsl:template match="sw2:Activity">
    <trk>
      <xsl:apply-templates select="sw2:Id"/>
      <xsl:apply-templates select="sw2:Lap"/>
    </trk>
  </xsl:template>

  <xsl:template match="sw2:MultiSportSession">
    <trk>
      <xsl:apply-templates select="sw2:Id"/>
      <xsl:apply-templates select="sw2:FirstSport/sw2:Activity/sw2:Lap"/>
      <xsl:for-each select="sw2:NextSport">
        <xsl:apply-templates select="sw2:Transition | sw2:Transition/sw2:Lap"/>
        <xsl:apply-templates select="sw2:Activity/sw2:Lap"/>
      </xsl:for-each>
    </trk>
  </xsl:template>

  <xsl:template match="sw2:Course">
    <trk>
      <xsl:apply-templates select="sw2:Name"/>
      <xsl:apply-templates select="sw2:Track"/>
    </trk>
  </xsl:template>

  <!-- A lap, or a transition between sports: its tracks. -->
  <xsl:template match="sw2:Lap | sw2:Transition">
    <xsl:apply-templates select="sw2:Track"/>
  </xsl:template>

  <xsl:template match="sw2:Track">
    <trkseg>
      <xsl:apply-templates select="sw2:Trackpoint[sw2:Position]"/>
    </trkseg>
  </xsl:template>

  <xsl:template match="sw2:Trackpoint">
    <trkpt>
      <xsl:apply-templates select="sw2:Position"/>
      <xsl:apply-templates select="sw2:AltitudeMeters"/>
      <xsl:apply-templates select="sw2:Time"/>
      <xsl:if test="sw2:HeartRateBpm or sw2:Cadence">
        <extensions>
          <tp1:TrackPointExtension>
            <xsl:if test="sw2:HeartRateBpm">
              <tp1:hr><xsl:value-of select="sw2:HeartRateBpm/sw2:Value"/></tp1:hr>
            </xsl:if>
            <xsl:if test="sw2:Cadence">
              <tp1:cad><xsl:value-of select="sw2:Cadence"/></tp1:cad>
            </xsl:if>
          </tp1:TrackPointExtension>
        </extensions>
      </xsl:if>
    </trkpt>
  </xsl:template>

  <xsl:template match="sw2:Position">
    <xsl:attribute name="lat"><xsl:value-of select="sw2:LatitudeDegrees"/></xsl:attribute>
    <xsl:attribute name="lon"><xsl:value-of select="sw2:LongitudeDegrees"/></xsl:attribute>
  </xsl:template>

  <xsl:template match="sw2:Id | sw2:Name">
    <name><xsl:value-of select="."/></name>
  </xsl:template>

  <xsl:template match="sw2:AltitudeMeters">
    <ele><xsl:value-of select="."/></ele>
  </xsl:template>

  <xsl:template match="sw2:Time">
    <time><xsl:value-of select="."/></time>
  </xsl:template>

  <xsl:template match="sw2:Notes">
    <desc><xsl:value-of select="."/></desc>
  </xsl:template>

</xsl:stylesheet>
