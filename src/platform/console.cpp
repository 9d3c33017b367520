// Console services (placeholder: keys come only from queueConsoleKeys).
#include "platform/console.h"

#include <deque>

namespace {
std::deque<unsigned char> queuedKeys;
}

bool kbhit() { return !queuedKeys.empty(); }

int getch() {
  if (queuedKeys.empty()) return 0;
  const int code = queuedKeys.front();
  queuedKeys.pop_front();
  return code;
}

void biosSetVideoMode(int mode) { (void)mode; }

void queueConsoleKeys(std::string_view codes) {
  for (char c : codes) queuedKeys.push_back(static_cast<unsigned char>(c));
}
