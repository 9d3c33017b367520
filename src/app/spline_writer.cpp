// Writing camera keys as spline-file text.
#include "app/spline_writer.h"

#include <locale>
#include <sstream>

// Formats a key as two comma-separated lines, with the stream's default six significant digits:
// 1.234567 becomes 1.23457. The classic locale keeps the decimal point a point.
std::string formatCameraKey(const Camera& key) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << static_cast<double>(key.x) << ',' << static_cast<double>(key.y) << ','
      << static_cast<double>(key.z) << '\n'
      << static_cast<double>(key.roll) << ',' << static_cast<double>(key.pitch) << ','
      << static_cast<double>(key.yaw) << '\n';
  return out.str();
}
