// FNV-1a over a name's bytes: a word that is always the same for the same name.
#pragma once

#include <cstdint>
#include <string_view>

inline std::uint64_t nameHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}
