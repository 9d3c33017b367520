// Object-file text in the loader's fixed layout, and the write-beside-then-rename that installs it.
#include "object_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Rounds to six decimals in fixed notation, so 0.1234567 becomes "0.123457" and no exponent ever
// appears.
void appendNumber(std::string& text, double value) {
  char buffer[64];
  // A value that prints as zero is written as 0.000000, never -0.000000.
  if (value > -0.0000005 && value < 0.0000005) value = 0.0;
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  text += buffer;
}

// Entries of three numbers: "a;b;c;" then "," between entries and ";" after the last.
void appendTriples(std::string& text, const std::vector<Vec3>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (double c : values[i]) {
      appendNumber(text, c);
      text += ';';
    }
    // Comparing i + 1 rather than size() - 1 avoids unsigned wrap. Entries (1,2,3) and (4,5,6) end
    // in ";,\n" and ";;\n"; an empty list writes nothing.
    text += i + 1 < values.size() ? ",\n" : ";\n";
  }
}

// A single write may take only part of the bytes: if the first of 10000 takes 4096, the next
// starts at offset 4096 and asks for 5904.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // The interrupted call wrote nothing, so done stays as it is and the same range is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string formatObjectFile(const TriangleMesh& mesh, const std::vector<Vec3>& normals) {
  const std::string vertices = std::to_string(mesh.positions.size());
  const std::string triangles = std::to_string(mesh.triangles.size());
  std::string text;
  // Header text stays free of capitals so that a search for the heading cannot stop here; adding
  // or removing a line also changes the "nine" stated below.
  text += "// quorvane object file, written by quorvane-import\n";
  text += "// from a wavefront obj model: " + vertices + " vertices, " + triangles + " triangles\n";
  text += "// centred on the origin, flat in the x-z plane, its front towards -y\n";
  text += "// layout after these nine lines:\n";
  text += "//   the vertex count; one x;y;z;, per vertex, the last ending ;;\n";
  text += "//   the face count; one 3;a,b,c;, per triangle (zero-based), the last ;;\n";
  text += "//   the normals heading, its count line, one nx;ny;nz;, per vertex\n";
  text += "//   (the heading holds the first capital letter after the faces)\n";
  text += "//\n";

  text += vertices + ";\n";
  appendTriples(text, mesh.positions);
  text += triangles + ";\n";
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    const Triangle& t = mesh.triangles[i];
    // The leading 3 is the corner count; triangle {0, 1, 2} gives "3;0,1,2" plus its ending.
    text += "3;" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]);
    text += i + 1 < mesh.triangles.size() ? ";,\n" : ";;\n";
  }
  text += "Normals\n";
  // The vertex count serves as the normals' count too, so normals must hold exactly one entry per
  // position.
  text += vertices + ";\n";
  appendTriples(text, normals);
  return text;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& reason) {
  const std::filesystem::path target(path);
  // Staying in the target's folder keeps both names on one filesystem, which rename requires; a
  // bare file name uses the current directory.
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string name = ".";
  name.append(target.filename().string()).append(".tmp-XXXXXX");
  std::string temporary = (folder / name).string();
  // mkstemp overwrites the X's in place, so temporary then holds the real name that rename and
  // unlink need.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // The new file keeps the mode of the one it replaces, else the usual one for a new file.
  struct stat old {};
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // umask can be read only by setting it, hence the set and immediate restore; a mask of 022
    // gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // The data must reach the disk before the rename, or a crash could leave path naming an
  // incomplete file.
  bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  if (!ok) reason = std::strerror(errno);
  // The descriptor is closed even after a failure, but an earlier reason is kept.
  if (::close(fd) != 0 && ok) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  // Failure here is ignored, since the new file is already in place.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
