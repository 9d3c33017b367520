// Console services (placeholder: no keys until the keyboard is emulated).
#include "platform/console.h"

bool kbhit() { return false; }
int getch() { return 0; }
void biosSetVideoMode(int mode) { (void)mode; }
