// Display memory from zero-filled anonymous pages (Linux), else from the heap.
#include "machine/adapter/display_memory.h"

#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

DisplayMemory::DisplayMemory(std::size_t words) : size_(words) {
#if defined(__linux__)
  const std::size_t bytes = words * sizeof(std::uint16_t);
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t rounded = (bytes + page - 1) / page * page;
  if (rounded != 0) {
    void* block =
        ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block != MAP_FAILED) {
      words_ = static_cast<std::uint16_t*>(block);
      mappedBytes_ = rounded;
      pageBytes_ = page;
      residency_.resize(rounded / page);
      return;
    }
  }
#endif
  words_ = new std::uint16_t[words]();
}

DisplayMemory::~DisplayMemory() {
#if defined(__linux__)
  if (mappedBytes_ != 0) {
    ::munmap(words_, mappedBytes_);
    return;
  }
#endif
  delete[] words_;
}

void DisplayMemory::zeroAll() {
  if (mappedBytes_ == 0 || !zeroPages()) std::memset(words_, 0, size_ * sizeof(std::uint16_t));
}

// Each run of pages is zeroed the cheaper of two ways, both exact: pages in
// memory (most likely written) are overwritten with zeros and stay; the others
// (never touched, or swapped out) are given back, and a private anonymous page
// given back reads as zero and is only filled again when touched. So a mode
// set clears what was drawn on and costs next to nothing for the rest.
bool DisplayMemory::zeroPages() {
#if defined(__linux__)
  if (::mincore(words_, mappedBytes_, residency_.data()) != 0) return false;
  auto* const bytes = reinterpret_cast<unsigned char*>(words_);
  const std::size_t pages = residency_.size();
  for (std::size_t first = 0; first < pages;) {
    const bool resident = (residency_[first] & 1) != 0;
    std::size_t end = first + 1;
    while (end < pages && ((residency_[end] & 1) != 0) == resident) ++end;
    unsigned char* const from = bytes + first * pageBytes_;
    const std::size_t length = (end - first) * pageBytes_;
    if (resident || ::madvise(from, length, MADV_DONTNEED) != 0) std::memset(from, 0, length);
    first = end;
  }
  return true;
#else
  return false;
#endif
}
