#pragma once

// ImageTable: the rows of the image table, one per image the client loads by
// name. A row is
//
//   name  recipe  [WxH]  key=value ...
//
// where name is the image's name as the screens spell it ("back_normal",
// "KElogin-bg.jpg"), WxH its size in points (derived recipes take their
// source's), and the fields are the recipe's (a value with blanks is written
// in double quotes). "#" starts a comment line.
//
// Every spelling the loaders accept for one file ("x", "x.png", "x@2x",
// "x@2x.png") names the same row: fileKey() reduces a name to the file it
// reads ("x.png"), and a second row for the same file is an error, so every
// image has exactly one recipe. Plain data; parse errors name the line.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace images {

struct ImageRow {
  int line = 0;
  std::string name;
  std::string recipe;
  double width = 0;
  double height = 0;
  std::map<std::string, std::string, std::less<>> fields;

  // The field's value, or fallback when the row has none.
  std::string field(std::string_view key, std::string fallback = {}) const;
  bool hasField(std::string_view key) const { return fields.count(key) != 0; }
  // The file name without its extension ("x" for "x@2x.png" and "x.jpg").
  std::string base() const;
  // "png" or "jpg".
  std::string extension() const;
};

class ImageTable {
 public:
  // Errors are "line N: ..." texts; an empty list means every row was read.
  std::vector<std::string> parse(std::string_view text);

  // The file a name reads: "back_normal@2x" -> "back_normal.png",
  // "KE1.jpg" -> "KE1.jpg".
  static std::string fileKey(std::string_view name);

  const std::vector<ImageRow>& rows() const { return rows_; }
  // The row drawing the file that `name` (any spelling) reads, or nullptr.
  const ImageRow* find(std::string_view name) const;

 private:
  std::vector<ImageRow> rows_;
  std::map<std::string, size_t, std::less<>> byKey_;
};

}  // namespace images
