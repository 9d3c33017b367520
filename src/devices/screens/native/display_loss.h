// The X connection under the window: when it goes away (the window killed, the server
// gone), the program's thread ends the run instead of Xlib ending the process.
#pragma once

// From now on a lost X connection calls onLost on the thread that found it, telling
// whether that is the program's (main) thread, which may find it while waking the window
// and is expected to end the process there. When onLost returns the thread waits for
// the process to end, never returning to Xlib: Xlib would end the process from that
// thread, whose own objects its exit handlers then destroy.
void watchDisplayConnection(void (*onLost)(bool programThread));
