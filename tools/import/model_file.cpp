// The model file's format, told by its name's extension.
#include "model_file.h"

#include <string_view>

#include "input_file.h"
#include "obj_reader.h"
#include "scene_reader.h"

namespace {

// The part of the file name after its last dot; empty when it has none.
std::string_view extensionOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

bool isObj(std::string_view extension) {
  return extension.size() == 3 && (extension[0] | 0x20) == 'o' && (extension[1] | 0x20) == 'b' &&
         (extension[2] | 0x20) == 'j';
}

}  // namespace

bool readModelFile(const std::string& path, PolygonModel& model, ImportError& error) {
  const std::string_view extension = extensionOf(path);
  if (isObj(extension)) return readObjFile(path, model, error);
  if (isSceneFormat(extension)) return readSceneFile(path, model, error);
  // What is not a file at all is told so before its name is judged.
  InputFile file;
  error = ImportError{};
  if (file.open(path, error.reason))
    error.reason =
        std::string("not a model format the importer reads (it reads ") + modelFormatList + ")";
  return false;
}
