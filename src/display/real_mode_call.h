// Calls of real-mode interrupts through the DPMI host, with the DPMI real-mode call structure.
#pragma once

#include "machine/dpmi_host.h"  // RealModeCallStructure, the layout the host reads

// DPMI 0300h: simulates real-mode interrupt `interrupt` with the registers in call,
// which holds the interrupt's register results afterwards. SS:SP 0 lets the host
// supply the stack. 0, or -1 when the host refused.
int callVideoBios(int interrupt, RealModeCallStructure& call);
