// Object-file writer for tests: header, vertex list, face list, heading, normals.
#include "support/object_file_fixture.h"

namespace {
// Builds an object file as text from a description whose numbers are strings, so tests can write
// malformed tokens as easily as good ones. The ready-made objects supply a valid starting point, a
// test changes the fields it cares about, and the text is then written in file order: header,
// vertices, faces, heading, normals. One list writer serves all three lists, so a layout applies
// to each of them alike.
std::string header(int line) { return "quorvane test object, header line " + std::to_string(line); }

std::vector<std::string> defaultHeader() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 9; ++i) lines.push_back(header(i));
  return lines;
}

// Says which separators fall inside an entry; the mark that ends the entry itself is added after
// them.
enum class EntryStyle {
  coordinates,  // "x;y;z;"
  face,         // "3;0,1,2;": the point count and the last index end in ";", the others in ","
};

// Writes one list: each entry's numbers with their separators, the entries
// ended by "," and the last by ";".
std::string listText(const std::vector<std::vector<std::string>>& entries, EntryStyle style,
                     ObjectLayout layout, const std::string& lineEnd,
                     const std::string& lastLineTail) {
  std::string text;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::vector<std::string>& numbers = entries[e];
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      const bool semicolon = style == EntryStyle::coordinates || k == 0 || k + 1 == numbers.size();
      text += numbers[k] + (semicolon ? ";" : ",");
      // The entry's end mark follows the last number's own semicolon, so two vertices read
      // "0;0;0;,1;0;0;;".
      if (k + 1 == numbers.size()) text += e + 1 == entries.size() ? ";" : ",";
      if (layout == ObjectLayout::numberPerLine) text += lineEnd;
    }
    if (layout == ObjectLayout::linePerEntry) text += e + 1 == entries.size() ? "" : lineEnd;
    if (layout == ObjectLayout::listOnOneLine && e + 1 < entries.size()) text += " ";
  }
  // The line end after the final number is taken off so that the tail joins that number's line;
  // the return below adds it again.
  if (layout == ObjectLayout::numberPerLine && !entries.empty()) {
    text.resize(text.size() - lineEnd.size());
  }
  return text + lastLineTail + lineEnd;
}
}  // namespace

ObjectFile tinyObject() {
  ObjectFile object;
  object.header = defaultHeader();
  object.vertices = {
      {"0", "0", "0", "0", "-1", "0"},
      {"1", "0.5", "0", "0.5", "-0.5", "0"},
      {"2", "0", "1.25", "0", "-0.75", "-0.25"},
      {"0.25", "-1.5", "2", "-0.125", "-1", "0.5"},
  };
  object.faces = {{"0", "1", "2"}, {"0", "2", "3"}};
  return object;
}

// The face names vertices 0, 1 and 2 whatever the count, so fewer than three vertices leave it
// with indices out of range.
ObjectFile stripObject(int vertexCount) {
  ObjectFile object;
  object.header = defaultHeader();
  for (int i = 0; i < vertexCount; ++i) {
    object.vertices.push_back({std::to_string(i), "0", "0", "0", "-1", "0"});
  }
  object.faces = {{"0", "1", "2"}};
  return object;
}

std::string objectFileText(const ObjectFile& object) {
  const std::string& end = object.lineEnd;
  std::string text;
  for (const std::string& line : object.header) text += line + end;

  const std::string vertexCount = std::to_string(object.vertices.size());
  // The replacement text changes only the stated count, so a file can claim more or fewer vertices
  // than its list holds.
  text += (object.vertexCountText.empty() ? vertexCount : object.vertexCountText) + ";" + end;
  // Both lists are filled in one pass, which keeps normal i with vertex i.
  std::vector<std::vector<std::string>> positions, normals;
  for (const ObjectVertex& v : object.vertices) {
    positions.push_back({v.x, v.y, v.z});
    normals.push_back({v.nx, v.ny, v.nz});
  }
  text += listText(positions, EntryStyle::coordinates, object.layout, end, object.vertexLineTail);

  if (object.writeFaceCount) {
    const std::string faceCount = std::to_string(object.faces.size());
    text += (object.faceCountText.empty() ? faceCount : object.faceCountText) + ";" + end;
  }
  std::vector<std::vector<std::string>> faceEntries;
  for (const std::vector<std::string>& indices : object.faces) {
    // The point count comes from the number of indices, so a face of four is written "4;0,1,2,3;".
    std::vector<std::string> entry{std::to_string(indices.size())};
    entry.insert(entry.end(), indices.begin(), indices.end());
    faceEntries.push_back(entry);
  }
  text += listText(faceEntries, EntryStyle::face, object.layout, end, "");

  for (const std::string& line : object.gapLines) text += line + end;
  text += object.headingLine + end;
  if (object.writeNormalCount) {
    // The default is the real number of vertices, even when vertexCountText replaced the count
    // above.
    text += (object.normalCountText.empty() ? vertexCount : object.normalCountText) + ";" + end;
  }
  text += listText(normals, EntryStyle::coordinates, object.layout, end, "");
  // The tail goes in as it stands, with no line end added.
  return text + object.tail;
}
