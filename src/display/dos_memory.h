// The conventional-memory transfer buffer that carries data to and from the video BIOS.
#pragma once

#include <cstddef>
#include <cstdint>

struct DosTransferBuffer {
  std::uint16_t segment;   // what the BIOS is given
  std::uint16_t selector;  // what the program copies through; 0 while not allocated
};

extern DosTransferBuffer dosTransferBuffer;

constexpr int transferBufferParagraphs = 64;  // 1,024 bytes

// DPMI 0100h: allocates paragraphs of DOS memory. Returns the real-mode segment and
// stores the selector; on failure stores selector 0 and returns -1.
int allocDosBuffer(int paragraphs, std::uint16_t* selector);
// DPMI 0101h: releases the transfer buffer (registered with atexit when it is allocated).
void freeDosBuffer();

// Allocates the transfer buffer unless it is there, printing its "DOS MEM" line when
// announce is set and registering freeDosBuffer; false when it cannot be had.
bool ensureDosTransferBuffer(bool announce);

// movedata between the program's memory and the transfer buffer, always at offset 0.
void copyToDosBuffer(const void* source, std::size_t bytes);
void copyFromDosBuffer(void* target, std::size_t bytes);
