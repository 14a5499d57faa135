/*
 * Builds the text of a DXF drawing group by group, each function appending one entity, section
 * mark or header entry to the caller's string. All output ends in DxfGroup, which fixes the line
 * layout and cleans text values. Nothing here remembers what is open, so the caller must pair each
 * section, table, block, polyline and insertion with its closing call.
 */
#include "fmt/FMT_DxfWriter.h"

#include <charconv>

namespace fmt {

namespace {

// With code 70 and value "2" this appends two blanks and "70" on one line and "2" on the next.
void DxfGroup(std::string& out, int code, const std::string& value) {
  out += "  ";
  out += std::to_string(code);
  out += "\r\n";
  // Each line-break character becomes one blank, so a CR LF pair turns into two. Without this, the
  // rest of the value would be read as a new group code.
  for (const char c : value) out += (c == '\r' || c == '\n') ? ' ' : c;
  out += "\r\n";
}
void DxfRealGroup(std::string& out, int code, double value) { DxfGroup(out, code, DxfReal(value)); }
// Codes 10, 20 and 30 carry the x, y and z of an entity's main point.
void DxfXY(std::string& out, double x, double y) {
  DxfRealGroup(out, 10, x);
  DxfRealGroup(out, 20, y);
}
void DxfXYZ(std::string& out, double x, double y, double z) {
  DxfXY(out, x, y);
  DxfRealGroup(out, 30, z);
}
void DxfAttribHead(std::string& out, const std::string& layer, bool invisible, const std::string& value) {
  DxfGroup(out, 0, "ATTRIB");
  DxfGroup(out, 8, layer);
  DxfGroup(out, 70, invisible ? "1" : "0");
  DxfGroup(out, 1, value);
}
// Scale factors of 1 and a rotation of 0 mean a block appears exactly as defined, so its size must
// already be right in the block definition.
void DxfInsertHead(std::string& out, const std::string& block, const std::string& layer) {
  DxfGroup(out, 0, "INSERT");
  DxfGroup(out, 8, layer);
  DxfGroup(out, 2, block);
  DxfGroup(out, 41, "1");
  DxfGroup(out, 42, "1");
  DxfGroup(out, 43, "1");
  DxfGroup(out, 50, "0");
}

// The drawing limits and extents; the extents get z when given.
void DxfLimits(std::string& out, double x1, double y1, const double* z1, double x2, double y2, const double* z2) {
  // The limits are written with x and y only; just the extents take a z. A null pointer leaves
  // that z out.
  DxfGroup(out, 9, "$LIMMIN");
  DxfXY(out, x1, y1);
  DxfGroup(out, 9, "$LIMMAX");
  DxfXY(out, x2, y2);
  DxfGroup(out, 9, "$EXTMIN");
  DxfXY(out, x1, y1);
  if (z1) DxfRealGroup(out, 30, *z1);
  DxfGroup(out, 9, "$EXTMAX");
  DxfXY(out, x2, y2);
  if (z2) DxfRealGroup(out, 30, *z2);
}

}  // namespace

std::string DxfReal(double value) {
  // The largest double needs 309 digits before the point, so with sign, point and 8 decimals it
  // fits in 400 characters. std::to_chars ignores the locale, so the decimal separator is always a
  // point.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 8);
  return std::string(text, result.ptr);
}

// Leaves the HEADER section open so that comments and limits can follow; the caller ends it with
// WriteDxfEndSection.
void WriteDxfHeaderStart(std::string& out) {
  DxfGroup(out, 0, "SECTION");
  DxfGroup(out, 2, "HEADER");
  DxfGroup(out, 9, "$ACADVER");
  DxfGroup(out, 1, "AC1009");
  DxfGroup(out, 9, "$LUNITS");
  DxfGroup(out, 70, "2");
}

void WriteDxfEndSection(std::string& out) { DxfGroup(out, 0, "ENDSEC"); }

// Opens the TABLES section and the layer table inside it. layerCount should match the
// WriteDxfLayer calls that follow.
void WriteDxfLayerTableStart(std::string& out, std::int16_t layerCount) {
  DxfGroup(out, 0, "SECTION");
  DxfGroup(out, 2, "TABLES");
  DxfGroup(out, 0, "TABLE");
  DxfGroup(out, 2, "LAYER");
  DxfGroup(out, 70, std::to_string(layerCount));
}

// Closes both the table and the section around it, so no separate WriteDxfEndSection is needed.
void WriteDxfEndTable(std::string& out) {
  DxfGroup(out, 0, "ENDTAB");
  DxfGroup(out, 0, "ENDSEC");
}

void WriteDxfBlocksStart(std::string& out) {
  DxfGroup(out, 0, "SECTION");
  DxfGroup(out, 2, "BLOCKS");
}

void WriteDxfEndBlock(std::string& out) { DxfGroup(out, 0, "ENDBLK"); }

// Entities may follow until the caller writes WriteDxfEndSection.
void WriteDxfEntitiesStart(std::string& out) {
  DxfGroup(out, 0, "SECTION");
  DxfGroup(out, 2, "ENTITIES");
}

void WriteDxfEndOfFile(std::string& out) { DxfGroup(out, 0, "EOF"); }

// Code 6 is the line type and code 62 the color number of the layer.
void WriteDxfLayer(std::string& out, const std::string& name, std::int16_t color) {
  DxfGroup(out, 0, "LAYER");
  DxfGroup(out, 2, name);
  DxfGroup(out, 6, "CONTINUOUS");
  DxfGroup(out, 70, "0");
  DxfGroup(out, 62, std::to_string(color));
}

// The base point is the origin, so coordinates inside the block are offsets from the point where
// it is inserted. The caller adds the contents and then calls WriteDxfEndBlock.
void WriteDxfBlock(std::string& out, const std::string& name, const std::string& layer, bool threeD) {
  DxfGroup(out, 0, "BLOCK");
  DxfGroup(out, 8, layer);
  DxfGroup(out, 70, "0");
  DxfGroup(out, 2, name);
  DxfGroup(out, 3, name);
  if (threeD)
    DxfXYZ(out, 0, 0, 0);
  else
    DxfXY(out, 0, 0);
}

// The tag also serves as the prompt in code 3, and the default value is empty. Code 70 is 1 for an
// invisible attribute.
void WriteDxfAttDef(std::string& out, const std::string& tag, double x, double y, const std::string& layer,
                    double height, bool invisible) {
  DxfGroup(out, 0, "ATTDEF");
  DxfGroup(out, 8, layer);
  DxfGroup(out, 70, invisible ? "1" : "0");
  DxfGroup(out, 1, "");
  DxfGroup(out, 2, tag);
  DxfGroup(out, 3, tag);
  DxfXY(out, x, y);
  DxfRealGroup(out, 40, height);
}

// Belongs between WriteDxfInsert and WriteDxfSeqEnd. The tag should be one that the inserted block
// defines through WriteDxfAttDef.
void WriteDxfAttrib(std::string& out, const std::string& tag, const std::string& value, double x, double y,
                    const std::string& layer, double height, bool invisible) {
  DxfAttribHead(out, layer, invisible, value);
  DxfGroup(out, 2, tag);
  DxfXY(out, x, y);
  DxfRealGroup(out, 40, height);
}

void WriteDxfAttrib(std::string& out, const std::string& tag, std::int32_t value, double x, double y,
                    const std::string& layer, double height, bool invisible) {
  WriteDxfAttrib(out, tag, std::to_string(value), x, y, layer, height, invisible);
}

// Codes 11 and 21 hold the end point; no z is written, even in a 3D drawing.
void WriteDxfLine(std::string& out, double x1, double y1, double x2, double y2, const std::string& layer) {
  DxfGroup(out, 0, "LINE");
  DxfGroup(out, 8, layer);
  DxfXY(out, x1, y1);
  DxfRealGroup(out, 11, x2);
  DxfRealGroup(out, 21, y2);
}

void WriteDxfCircle(std::string& out, double x, double y, double radius, const std::string& layer) {
  DxfGroup(out, 0, "CIRCLE");
  DxfGroup(out, 8, layer);
  DxfXY(out, x, y);
  DxfRealGroup(out, 40, radius);
}

void WriteDxfPoint(std::string& out, double x, double y, const std::string& layer) {
  DxfGroup(out, 0, "POINT");
  DxfGroup(out, 8, layer);
  DxfXY(out, x, y);
}

void WriteDxfPoint(std::string& out, double x, double y, double z, const std::string& layer) {
  DxfGroup(out, 0, "POINT");
  DxfGroup(out, 8, layer);
  DxfXYZ(out, x, y, z);
}

// Code 66 announces vertices, so WriteDxfVertex calls and a WriteDxfSeqEnd must follow. Flag 8
// marks a 3D polyline; a 2D one has no flag group.
void WriteDxfPolyline(std::string& out, const std::string& layer, bool threeD) {
  DxfGroup(out, 0, "POLYLINE");
  DxfGroup(out, 8, layer);
  DxfGroup(out, 66, "1");
  if (threeD) DxfGroup(out, 70, "8");
}

void WriteDxfVertex(std::string& out, double x, double y, const std::string& layer) {
  DxfGroup(out, 0, "VERTEX");
  DxfGroup(out, 8, layer);
  DxfXY(out, x, y);
}

// Flag 32 marks the vertex as part of a 3D polyline.
void WriteDxfVertex(std::string& out, double x, double y, double z, const std::string& layer) {
  DxfGroup(out, 0, "VERTEX");
  DxfGroup(out, 8, layer);
  DxfXYZ(out, x, y, z);
  DxfGroup(out, 70, "32");
}

// Ends the vertices of a polyline as well as the attributes of an insertion.
void WriteDxfSeqEnd(std::string& out) { DxfGroup(out, 0, "SEQEND"); }

// Code 66 is always 1, so the insertion must be closed with WriteDxfSeqEnd after its attributes.
void WriteDxfInsert(std::string& out, const std::string& block, double x, double y, const std::string& layer) {
  DxfInsertHead(out, block, layer);
  DxfXY(out, x, y);
  DxfGroup(out, 66, "1");
}

void WriteDxfInsert(std::string& out, const std::string& block, double x, double y, double z,
                    const std::string& layer) {
  DxfInsertHead(out, block, layer);
  DxfXYZ(out, x, y, z);
  DxfGroup(out, 66, "1");
}

void WriteDxfLimits(std::string& out, double x1, double y1, double x2, double y2) {
  DxfLimits(out, x1, y1, nullptr, x2, y2, nullptr);
}

// The addresses are those of this function's own parameters and stay valid for the whole call.
void WriteDxfLimits(std::string& out, double x1, double y1, double z1, double x2, double y2, double z2) {
  DxfLimits(out, x1, y1, &z1, x2, y2, &z2);
}

// Code 999 marks a comment, which does not affect the drawing.
void WriteDxfComment(std::string& out, const std::string& text) { DxfGroup(out, 999, text); }

void WriteDxfComment(std::string& out, const std::string& text, std::int32_t value) {
  DxfGroup(out, 999, text + " " + std::to_string(value));
}

// A blank is added before the number, so a text that already ends in one gets two. The type of
// value picks the overload: an integer 12 prints as "12", a double as "12.00000000".
void WriteDxfComment(std::string& out, const std::string& text, double value) {
  DxfGroup(out, 999, text + " " + DxfReal(value));
}

}  // namespace fmt
