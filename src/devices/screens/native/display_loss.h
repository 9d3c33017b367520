// The X connection under the window: when it goes away (the window killed, the server
// gone), the program's thread ends the run instead of Xlib ending the process.
#pragma once

// From now on a lost X connection calls onLost on the thread that found it. The
// program's thread (which may find it while waking the window) then ends the run at
// once (endRunNow, by SIGHUP); any other thread, the window's, waits without returning
// to Xlib for the process to end. Xlib would otherwise end the process from the window's
// thread, whose own objects its exit handlers then destroy.
void watchDisplayConnection(void (*onLost)());
