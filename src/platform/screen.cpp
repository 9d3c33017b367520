// Screen title (placeholder until the screens exist).
#include "platform/screen.h"

void setScreenTitle(const char* title) { (void)title; }
