#pragma once
// Four floats at once, for the few loops that run over whole crowds. SSE2 on x86-64, where every
// processor has it; plain arrays elsewhere, with the same results lane by lane.
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::simd {

#if defined(__SSE2__)

struct F4 {
  __m128 v;
};
// A lane mask: all ones where true.
struct M4 {
  __m128 v;
};

inline F4 Set(float a) { return {_mm_set1_ps(a)}; }
inline F4 Load(const float* p) { return {_mm_loadu_ps(p)}; }
inline void Store(float* p, F4 a) { _mm_storeu_ps(p, a.v); }
// base[at[0]], ..., base[at[3]]
inline F4 Gather(const float* base, const std::uint32_t* at) {
  return {_mm_setr_ps(base[at[0]], base[at[1]], base[at[2]], base[at[3]])};
}
// p[0], p[2], p[4], p[6] and p[1], p[3], p[5], p[7]: pairs stored side by side, split.
inline void Deinterleave(const float* p, F4& even, F4& odd) {
  const __m128 lo = _mm_loadu_ps(p), hi = _mm_loadu_ps(p + 4);
  even = {_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))};
  odd = {_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))};
}
inline F4 Max(F4 a, F4 b) { return {_mm_max_ps(a.v, b.v)}; }
inline F4 Min(F4 a, F4 b) { return {_mm_min_ps(a.v, b.v)}; }
// 0, 1, 2, 3 plus a: the indices of four lanes starting at a.
inline F4 Lanes(float a) { return {_mm_add_ps(_mm_set1_ps(a), _mm_setr_ps(0, 1, 2, 3))}; }
inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 operator/(F4 a, F4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline F4 Sqrt(F4 a) { return {_mm_sqrt_ps(a.v)}; }
inline M4 operator<(F4 a, F4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline M4 operator<=(F4 a, F4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline M4 operator==(F4 a, F4 b) { return {_mm_cmpeq_ps(a.v, b.v)}; }
inline M4 operator&(M4 a, M4 b) { return {_mm_and_ps(a.v, b.v)}; }
// Whole numbers towards zero into out[0..3] (lanes in int range).
inline void StoreInts(std::int32_t* out, F4 a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvttps_epi32(a.v)); }
// a where m is true, else b.
inline F4 Select(M4 m, F4 a, F4 b) { return {_mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v))}; }
// One bit a lane, lane 0 lowest.
inline int Bits(M4 m) { return _mm_movemask_ps(m.v); }
// The mask with lane l true where bit l of bits is set.
inline M4 FromBits(int bits) {
  const __m128i lane = _mm_setr_epi32(1, 2, 4, 8);
  return {_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(bits), lane), lane))};
}
// out[0..3] = v.
inline void StoreSame(std::uint32_t* out, std::uint32_t v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_set1_epi32(static_cast<int>(v)));
}
// Lists first + l for the lanes l set in bits (of four), lowest first, at out[0..]: all four
// entries are written, those past the listed ones with anything. Gives how many were listed.
inline int ListLanes(std::uint32_t* out, std::uint32_t first, int bits) {
  alignas(16) static constexpr std::int32_t kPacked[16][4] = {
      {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, {1, 2, 0, 0}, {0, 1, 2, 0},
      {3, 0, 0, 0}, {0, 3, 0, 0}, {1, 3, 0, 0}, {0, 1, 3, 0}, {2, 3, 0, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 2, 3}};
  static constexpr std::uint8_t kCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  const __m128i packed = _mm_load_si128(reinterpret_cast<const __m128i*>(kPacked[bits & 15]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(_mm_set1_epi32(static_cast<int>(first)), packed));
  return kCount[bits & 15];
}

#else

struct F4 {
  float v[4];
};
struct M4 {
  bool v[4];
};

inline F4 Set(float a) { return {{a, a, a, a}}; }
inline F4 Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline void Store(float* p, F4 a) {
  for (int l = 0; l < 4; ++l) p[l] = a.v[l];
}
inline F4 Gather(const float* base, const std::uint32_t* at) { return {{base[at[0]], base[at[1]], base[at[2]], base[at[3]]}}; }
inline void Deinterleave(const float* p, F4& even, F4& odd) {
  even = {{p[0], p[2], p[4], p[6]}};
  odd = {{p[1], p[3], p[5], p[7]}};
}
inline F4 Lanes(float a) { return {{a, a + 1, a + 2, a + 3}}; }
#define WAVEBREAK_F4_LANES(op)                                          \
  F4 r;                                                                 \
  for (int l = 0; l < 4; ++l) r.v[l] = op;                              \
  return r
inline F4 operator+(F4 a, F4 b) { WAVEBREAK_F4_LANES(a.v[l] + b.v[l]); }
inline F4 operator-(F4 a, F4 b) { WAVEBREAK_F4_LANES(a.v[l] - b.v[l]); }
inline F4 operator*(F4 a, F4 b) { WAVEBREAK_F4_LANES(a.v[l] * b.v[l]); }
inline F4 operator/(F4 a, F4 b) { WAVEBREAK_F4_LANES(a.v[l] / b.v[l]); }
inline F4 Sqrt(F4 a) { WAVEBREAK_F4_LANES(std::sqrt(a.v[l])); }
inline F4 Max(F4 a, F4 b) { WAVEBREAK_F4_LANES(a.v[l] > b.v[l] ? a.v[l] : b.v[l]); }
inline F4 Min(F4 a, F4 b) { WAVEBREAK_F4_LANES(a.v[l] < b.v[l] ? a.v[l] : b.v[l]); }
#undef WAVEBREAK_F4_LANES
#define WAVEBREAK_M4_LANES(op)                                          \
  M4 r;                                                                 \
  for (int l = 0; l < 4; ++l) r.v[l] = op;                              \
  return r
inline M4 operator<(F4 a, F4 b) { WAVEBREAK_M4_LANES(a.v[l] < b.v[l]); }
inline M4 operator<=(F4 a, F4 b) { WAVEBREAK_M4_LANES(a.v[l] <= b.v[l]); }
inline M4 operator==(F4 a, F4 b) { WAVEBREAK_M4_LANES(a.v[l] == b.v[l]); }
inline M4 operator&(M4 a, M4 b) { WAVEBREAK_M4_LANES(a.v[l] && b.v[l]); }
#undef WAVEBREAK_M4_LANES
inline F4 Select(M4 m, F4 a, F4 b) { return {{m.v[0] ? a.v[0] : b.v[0], m.v[1] ? a.v[1] : b.v[1], m.v[2] ? a.v[2] : b.v[2], m.v[3] ? a.v[3] : b.v[3]}}; }
inline void StoreInts(std::int32_t* out, F4 a) {
  for (int l = 0; l < 4; ++l) out[l] = static_cast<std::int32_t>(a.v[l]);
}
inline int Bits(M4 m) { return (m.v[0] ? 1 : 0) | (m.v[1] ? 2 : 0) | (m.v[2] ? 4 : 0) | (m.v[3] ? 8 : 0); }
inline M4 FromBits(int bits) { return {{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0}}; }
inline void StoreSame(std::uint32_t* out, std::uint32_t v) {
  for (int l = 0; l < 4; ++l) out[l] = v;
}
inline int ListLanes(std::uint32_t* out, std::uint32_t first, int bits) {
  int n = 0;
  for (int l = 0; l < 4; ++l) out[l] = first;
  for (int l = 0; l < 4; ++l)
    if (bits & (1 << l)) out[n++] = first + static_cast<std::uint32_t>(l);
  return n;
}

#endif

}  // namespace engine::simd
