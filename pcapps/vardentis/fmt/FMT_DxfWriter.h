#pragma once
// The groups of an AutoCAD R12 ASCII drawing (DXF), appended to a narrow
// text: each group is its code (two blanks, then the code in decimal) and
// its value on the next line; lines end in CR LF; reals are fixed with 8
// decimals. Carriage returns and line feeds inside a text value are written
// as blanks, so no value can start a group of its own.

#include <cstdint>
#include <string>

namespace fmt {

void WriteDxfHeaderStart(std::string& out);
void WriteDxfEndSection(std::string& out);
void WriteDxfLayerTableStart(std::string& out, std::int16_t layerCount);
void WriteDxfEndTable(std::string& out);
void WriteDxfBlocksStart(std::string& out);
void WriteDxfEndBlock(std::string& out);
void WriteDxfEntitiesStart(std::string& out);
void WriteDxfEndOfFile(std::string& out);
void WriteDxfLayer(std::string& out, const std::string& name, std::int16_t color);
void WriteDxfBlock(std::string& out, const std::string& name, const std::string& layer, bool threeD);
void WriteDxfAttDef(std::string& out, const std::string& tag, double x, double y, const std::string& layer,
                    double height, bool invisible);
void WriteDxfAttrib(std::string& out, const std::string& tag, const std::string& value, double x, double y,
                    const std::string& layer, double height, bool invisible);
void WriteDxfAttrib(std::string& out, const std::string& tag, std::int32_t value, double x, double y,
                    const std::string& layer, double height, bool invisible);
void WriteDxfLine(std::string& out, double x1, double y1, double x2, double y2, const std::string& layer);
void WriteDxfCircle(std::string& out, double x, double y, double radius, const std::string& layer);
void WriteDxfPoint(std::string& out, double x, double y, const std::string& layer);
void WriteDxfPoint(std::string& out, double x, double y, double z, const std::string& layer);
void WriteDxfPolyline(std::string& out, const std::string& layer, bool threeD);
void WriteDxfVertex(std::string& out, double x, double y, const std::string& layer);
void WriteDxfVertex(std::string& out, double x, double y, double z, const std::string& layer);
void WriteDxfSeqEnd(std::string& out);
void WriteDxfInsert(std::string& out, const std::string& block, double x, double y, const std::string& layer);
void WriteDxfInsert(std::string& out, const std::string& block, double x, double y, double z,
                    const std::string& layer);
void WriteDxfLimits(std::string& out, double x1, double y1, double x2, double y2);
void WriteDxfLimits(std::string& out, double x1, double y1, double z1, double x2, double y2, double z2);
void WriteDxfComment(std::string& out, const std::string& text);
void WriteDxfComment(std::string& out, const std::string& text, std::int32_t value);
void WriteDxfComment(std::string& out, const std::string& text, double value);

// "1.00000000", "-0.50000000".
std::string DxfReal(double value);

}  // namespace fmt
