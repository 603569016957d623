// The runs the trapezoid warp builds its columns from, each a loop over adjacent pixels that uses the
// CPU's vector instructions where it has them (on x86-64 byte shuffles, and AVX2 when the CPU has it,
// chosen at run time). Internal to the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx_internal {

// Nearest-pixel scaling of a run: to[k] = from[(k x step) >> 8] for k < n, the index taken in 8.8 fixed
// point from a 32-bit accumulator. `from` holds `available` pixels; none past them is read.
void ScaleRun(uint16_t* to, const uint16_t* from, int64_t n, uint32_t step, int64_t available);

// A darkened mirror: to[k] = GfxDarken(from[-k], level, shift, mask) for k < n (level 0..32), the two
// runs apart.
void DarkenMirrored(uint16_t* to, const uint16_t* from, int64_t n, uint32_t level, uint32_t shift,
                    uint32_t mask);

// Columns turned into rows: out[y x out_stride + j] = columns[j x rows + y] for j < count, y < rows,
// in bands of 8 rows so that each destination row is written once per band.
void TurnColumns(uint16_t* out, ptrdiff_t out_stride, const uint16_t* columns, int64_t rows, int64_t count);

// The widest runs used, so that tests reach every path on any CPU: 2 (the default) AVX2 and the
// shuffles where the CPU has them, 1 the shuffles and 16-bit lanes at most, 0 the plain loops.
void LimitVectorRuns(int widest);

// p[k] = value for k < n.
void FillRun(uint16_t* p, int64_t n, uint16_t value);

}  // namespace gfx_internal
