// Writes small object files for the loader tests, with knobs for the layouts and faults they try.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A vertex as written: numbers are text, so a test can write any token.
struct ObjectVertex {
  std::string x, y, z;
  std::string nx, ny, nz;
};

enum class ObjectLayout {
  linePerEntry,   // one vertex, face or normal entry per line
  listOnOneLine,  // each whole list on a single line
  numberPerLine,  // every number on a line of its own, with its separators
};

struct ObjectFile {
  std::vector<std::string> header;  // the nine lines skipped at the start
  std::vector<ObjectVertex> vertices;
  std::vector<std::vector<std::string>> faces;  // the indices; the point count is their number
  std::string vertexCountText;                  // written in place of the vertex count when set
  std::string faceCountText;                    // written in place of the face count when set
  std::string vertexLineTail;                   // written after the last vertex entry, on its line
  bool writeFaceCount = true;
  std::vector<std::string> gapLines;  // lines between the face list and the heading
  std::string headingLine = "Normals";
  std::string normalCountText;  // the heading's own count line (the vertex count when unset)
  bool writeNormalCount = true;
  std::string tail;  // anything after the normal list
  ObjectLayout layout = ObjectLayout::linePerEntry;
  std::string lineEnd = "\n";
};

// Four vertices and two triangles over them, every number exact in binary.
ObjectFile tinyObject();
// n vertices on a line along x (x = 0, 1, ...), one triangle over the first three.
ObjectFile stripObject(int vertexCount);

std::string objectFileText(const ObjectFile& object);
