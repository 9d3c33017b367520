// Reads the parts of a Wavefront OBJ file the importer needs: v, vn and f lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "import_mesh.h"

// Reads OBJ text a piece at a time, in pieces of any size: the memory it
// takes grows with what the model defines, never with the length of a line
// (comments and lines it does not read are passed over, and no word is kept
// beyond longestObjWord characters).
//
// A UTF-8 byte order mark before the first line is passed over, as editors write it.
//
// The first bad line stops it with an error: a number that is not finite or
// out of the float range, a face with fewer than three corners, an index
// that names nothing defined so far, a word it reads that is too long.
class ObjReader {
 public:
  explicit ObjReader(PolygonModel& model);

  // Reads the next piece; false once an error is found.
  bool feed(std::string_view piece);
  // Reads the end of the text (a last line without its line end); false on an error.
  bool finish();

  const ImportError& error() const { return error_; }

 private:
  enum class LineKind { none, vertex, normal, texture, face, other };

  void take(char c);
  void endWord();
  void endLine();
  void fail(std::string reason);

  PolygonModel& model_;
  ImportError error_;
  std::size_t markBytes_ = 0;  // bytes of a UTF-8 byte order mark met at the start so far
  bool pastStart_ = false;     // the text's first bytes have been told from such a mark
  bool failed_ = false;
  long line_ = 1;
  bool lineHasText_ = false;  // the current line holds a character
  bool inComment_ = false;
  bool skippingWords_ = false;  // the line's remaining words are not read
  bool inWord_ = false;
  bool wordTooLong_ = false;
  std::string word_;
  std::size_t wordsEnded_ = 0;  // words of the current line read so far
  LineKind kind_ = LineKind::none;
  Vec3 vector_{};
  std::size_t lineFirstCorner_ = 0;
  std::string lineReason_;  // the line's first bad word, told once the line is whole
  std::size_t textureCount_ = 0;
};

// The longest word of a line the reader reads (a keyword, number or face
// corner): far more than any number or corner needs.
constexpr std::size_t longestObjWord = 256;

// Reads the whole OBJ text into model. Returns false with error filled on the first bad line.
bool readObjText(std::string_view text, PolygonModel& model, ImportError& error);

// Opens path (a regular file only) and reads it; a file that cannot be opened
// or read is an error on line 0.
bool readObjFile(const std::string& path, PolygonModel& model, ImportError& error);
