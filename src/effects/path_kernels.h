// Each instruction-set path's effects kernels, gathered into tables by effects_kernels.cpp.
#pragma once

#include <cstdint>

// The reference: light_texture_scalar.cpp, bump_maps.cpp, blend_tables.cpp.
namespace effects::scalar {
void composeLightTexture3(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t);
void composeLightTexture2(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
void setBlueLight(std::int32_t, std::int32_t);
void addGreenLight(std::int32_t, std::int32_t);
void addRedLight(std::int32_t, std::int32_t);
void deriveSlopeMaps(const std::uint8_t* heights);
void addBumpFrame(const std::uint8_t* frame);
void buildBlendTables();
}  // namespace effects::scalar

// x86-64 only: light_texture_sse2.cpp, bump_maps_sse2.cpp, blend_tables_sse2.cpp.
namespace effects::sse2 {
void composeLightTexture3(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t);
void composeLightTexture2(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
void setBlueLight(std::int32_t, std::int32_t);
void addGreenLight(std::int32_t, std::int32_t);
void addRedLight(std::int32_t, std::int32_t);
void deriveSlopeMaps(const std::uint8_t* heights);
void addBumpFrame(const std::uint8_t* frame);
void buildBlendTables();
}  // namespace effects::sse2

// x86-64 only, run where the CPU has AVX2: the files ending in _avx2.
namespace effects::avx2 {
void composeLightTexture3(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t);
void composeLightTexture2(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
void setBlueLight(std::int32_t, std::int32_t);
void addGreenLight(std::int32_t, std::int32_t);
void addRedLight(std::int32_t, std::int32_t);
void deriveSlopeMaps(const std::uint8_t* heights);
void addBumpFrame(const std::uint8_t* frame);
void buildBlendTables();
}  // namespace effects::avx2
