// Ending a run from outside it: SIGINT, SIGTERM or SIGHUP during a capture, or a window
// whose display went away. The run ends as a key would end it, then the process ends
// by that signal.
#pragma once

// From now on SIGINT, SIGTERM and SIGHUP (those not ignored at the start) are taken by a
// thread of their own, which only notes the first for the program's thread to act on
// (stopSignal); a second one ends the process at once, as it would have without this.
// Called on the program's thread before any other thread starts, so that every thread
// keeps them blocked. Only once; where the system has no signals, it does nothing.
void holdStopSignals();
// The signal the run is asked to end by, or 0 (any thread).
int stopSignal();
// Asks the run to end as though the signal had come (any thread).
void requestStop(int signal);
// No run is left to end: a stop signal noted before ends the process by that signal when
// it exits (after the lines the end of the run says), and one that comes later ends it
// at once. Returns the signal noted, or 0.
int releaseStopSignals();
// A line for whoever ran the program, said before the process ends by the signal (such
// as where record mode's keys are). Kept in the order given.
void addStopNote(void (*note)());
// Says the notes, then ends the process by the signal (not 0). Called on the program's
// thread once the run has ended as a key would end it.
[[noreturn]] void endByStopSignal(int signal);
// How the program's thread ends its run at once when it finds the end deep in a call
// it cannot return from (the window's display gone under a call into Xlib): ender ends
// the run as a key would, then calls endByStopSignal.
void setStopEnder(void (*ender)(int signal));
// Ends the run by the signal now, on the program's thread: through the ender when one
// is set, else by endByStopSignal.
[[noreturn]] void endRunNow(int signal);
