/*
 * Row-level pixel work on a 32-bit frame: blending picture rows over it (the picture's red and
 * blue swapped into the frame's order), the same blend for a one-colour picture given only its
 * alphas, translucent and plain fills, copies, a two-thirds shrink, and scans that find a
 * picture's sole colour or its visible runs. Each public entry that has a wider form asks the
 * processor once, in a function-local static, whether AVX2 or AVX-512BW is present. Otherwise the
 * portable routine runs, and it uses SSE2 when built for it. The wide forms hand their leftover
 * pixels to narrower ones, down to a scalar loop.
 */
#include "engine/pixel_kernels.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <cstddef>

namespace engine {

namespace {

using Uint32 = std::uint32_t;

// One pixel of the blend: see blendRow. The frame's spare byte never leaves 16 bits.
Uint32 blendPixel(Uint32 s, Uint32 d) {
  // For a between 1 and 254, each colour byte is (frame × (256 − a) + picture × a) >> 8; at a =
  // 128, frame 0 and picture 255 this gives 32640 >> 8 = 127. The largest sum, 255 × 256 = 65280,
  // fits a 16-bit lane, and the vector forms rely on that.
  const Uint32 a = s >> 24;
  // Bytes 0 and 2 change places while byte 1 and alpha stay: 0xAA112233 becomes 0xAA332211.
  const Uint32 picture = (s & 0xFF00FF00u) | ((s >> 16) & 0xFFu) | ((s & 0xFFu) << 16);
  if (a == 0) return d;
  if (a == 255) return picture;
  Uint32 out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const Uint32 dc = (d >> shift) & 0xFF, sc = (picture >> shift) & 0xFF;
    out |= ((dc * (256 - a) + sc * a) >> 8) << shift;
  }
  // The top byte is alpha plus the frame's top byte scaled by 255 − a; for partial alphas it is at
  // most 254, reached when the frame's byte is 255 (a = 1 gives 1 + 253).
  const Uint32 dx = d >> 24;
  return out | ((a + ((dx * (255 - a)) >> 8)) << 24);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Defined only for GCC-style x86-64 builds, which can emit the AVX2 and AVX-512 forms below; the
// public entries still check the processor before calling them.
#define POBI_BLEND_AVX2 1
// Four pixels widened to 16-bit lanes (picture, frame, alpha in every lane of
// its pixel), mixed by the colour rule, the frame's spare byte by its own.
__attribute__((target("avx2"))) inline __m256i mixAvx2(__m256i pw, __m256i dw, __m256i aw) {
  // These are the same 16-bit sums as blendPixel. The blend keeps the colour sums in the three low
  // lanes of each 64-bit pixel, where the mask bytes have their top bit set, and the spare-byte
  // sum in the fourth lane.
  const __m256i colour =
      _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(dw, _mm256_sub_epi16(_mm256_set1_epi16(256), aw)),
                                         _mm256_mullo_epi16(pw, aw)),
                        8);
  const __m256i spare = _mm256_add_epi16(
      aw, _mm256_srli_epi16(_mm256_mullo_epi16(dw, _mm256_sub_epi16(_mm256_set1_epi16(255), aw)), 8));
  return _mm256_blendv_epi8(spare, colour, _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll));
}

// Eight picture pixels already in the frame's byte order (alpha on top),
// their alphas in 32-bit lanes, blended over eight frame pixels.
__attribute__((target("avx2"))) inline void blendEightAvx2(__m256i p, __m256i alpha32, __m256i isClear,
                                                           Uint32* out) {
  const __m256i zero = _mm256_setzero_si256();
  // Within each 128-bit half, bytes 6-7 and 14-15 hold the widened alphas of that half's two
  // pixels; the shuffle copies each alpha into all four lanes of its pixel.
  const __m256i spreadAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7,
                                               6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
  const __m256i isOpaque = _mm256_cmpeq_epi32(alpha32, _mm256_set1_epi32(0xFF));
  // Unpacking against zero widens each 128-bit half's pixels two at a time. Packing the low result
  // with the high one restores pixel order, and packus never clips because every sum is at most
  // 255.
  const __m256i pl = _mm256_unpacklo_epi8(p, zero), ph = _mm256_unpackhi_epi8(p, zero);
  const __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
  const __m256i al = _mm256_shuffle_epi8(pl, spreadAlpha), ah = _mm256_shuffle_epi8(ph, spreadAlpha);
  __m256i r = _mm256_packus_epi16(mixAvx2(pl, dl, al), mixAvx2(ph, dh, ah));
  // Opaque pixels take the picture outright and clear ones keep the frame, as blendPixel's two
  // early returns do.
  r = _mm256_blendv_epi8(r, p, isOpaque);
  r = _mm256_blendv_epi8(r, d, isClear);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), r);
}

// A picture of one colour, eight alpha bytes at a time.
__attribute__((target("avx2"))) void blendRowSoleColourAvx2(const std::uint8_t* alphas, Uint32 colour,
                                                            Uint32* out, int count) {
  int i = 0;
  const __m256i zero = _mm256_setzero_si256();
  // The colour's red and blue are swapped into the frame's order and its top byte is dropped, so
  // the alpha shifted to bit 24 can be ORed in per pixel.
  const __m256i bgr = _mm256_set1_epi32(
      static_cast<int>((colour & 0x0000FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16)));
  for (; i + 8 <= count; i += 8) {
    const __m256i alpha32 =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alphas + i)));
    const __m256i isClear = _mm256_cmpeq_epi32(alpha32, zero);
    // When all eight alphas are zero, the frame is neither read nor written.
    if (_mm256_movemask_epi8(isClear) == -1) continue;
    blendEightAvx2(_mm256_or_si256(bgr, _mm256_slli_epi32(alpha32, 24)), alpha32, isClear, out + i);
  }
  // The portable loop ORs in the whole colour word, so it agrees with the lanes above while the
  // colour's top byte is zero, as findSoleColour hands the colour out.
  if (i < count) PixelKernels::blendRowSoleColourPortable(alphas + i, colour, out + i, count - i);
}

// The same sixteen alpha bytes at a time, for processors that have AVX-512BW:
// the lanes as in the AVX2 way, masks in place of byte blends.
__attribute__((target("avx512f,avx512bw"))) inline __m512i mixAvx512(__m512i pw, __m512i dw, __m512i aw) {
  const __m512i colour =
      _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(dw, _mm512_sub_epi16(_mm512_set1_epi16(256), aw)),
                                         _mm512_mullo_epi16(pw, aw)),
                        8);
  const __m512i spare = _mm512_add_epi16(
      aw, _mm512_srli_epi16(_mm512_mullo_epi16(dw, _mm512_sub_epi16(_mm512_set1_epi16(255), aw)), 8));
  // Lanes 0..2 of each pixel take the colour rule, lane 3 the spare byte's.
  return _mm512_mask_blend_epi16(0x77777777u, spare, colour);
}

__attribute__((target("avx512f,avx512bw"))) void blendRowSoleColourAvx512(const std::uint8_t* alphas,
                                                                          Uint32 colour, Uint32* out,
                                                                          int count) {
  int i = 0;
  const __m512i zero = _mm512_setzero_si512();
  const __m512i bgr = _mm512_set1_epi32(
      static_cast<int>((colour & 0x0000FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16)));
  // In each 128-bit lane, the low eight bytes repeat bytes 6 and 7 and the high eight repeat 14
  // and 15. _mm512_set_epi64 lists quadwords from the top, so LOW lands in each lower quadword:
  // this is the AVX2 spreadAlpha table four times over.
  constexpr long long LOW = 0x0706070607060706ll, HIGH = 0x0F0E0F0E0F0E0F0Ell;
  const __m512i spreadAlpha = _mm512_set_epi64(HIGH, LOW, HIGH, LOW, HIGH, LOW, HIGH, LOW);
  for (; i + 16 <= count; i += 16) {
    const __m512i alpha32 =
        _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(alphas + i)));
    // There is one mask bit per pixel in place of the all-ones lanes of the AVX2 form; a mask of
    // 0xFFFF means sixteen clear pixels, which are skipped without touching the frame.
    const __mmask16 isClear = _mm512_cmpeq_epi32_mask(alpha32, zero);
    if (isClear == 0xFFFF) continue;
    const __mmask16 isOpaque = _mm512_cmpeq_epi32_mask(alpha32, _mm512_set1_epi32(0xFF));
    const __m512i p = _mm512_or_si512(bgr, _mm512_maskz_slli_epi32(0xFFFF, alpha32, 24));
    const __m512i d = _mm512_loadu_si512(out + i);
    const __m512i pl = _mm512_unpacklo_epi8(p, zero), ph = _mm512_unpackhi_epi8(p, zero);
    const __m512i dl = _mm512_unpacklo_epi8(d, zero), dh = _mm512_unpackhi_epi8(d, zero);
    const __m512i al = _mm512_shuffle_epi8(pl, spreadAlpha), ah = _mm512_shuffle_epi8(ph, spreadAlpha);
    __m512i r = _mm512_packus_epi16(mixAvx512(pl, dl, al), mixAvx512(ph, dh, ah));
    // A mask blend picks its second operand where the bit is set: opaque pixels take the picture,
    // then clear ones take the frame.
    r = _mm512_mask_blend_epi32(isOpaque, r, p);
    r = _mm512_mask_blend_epi32(isClear, r, d);
    _mm512_storeu_si512(out + i, r);
  }
  // Fewer than sixteen pixels left go to the AVX2 form, which does eight more and leaves the last
  // few to the portable loop.
  if (i < count) blendRowSoleColourAvx2(alphas + i, colour, out + i, count - i);
}

// The same blend eight pixels at a time, for processors that have AVX2.
__attribute__((target("avx2"))) void blendRowAvx2(const Uint32* in, Uint32* out, int count) {
  int i = 0;
  const __m256i zero = _mm256_setzero_si256();
  // Bytes R G B A of the picture to B G R A, the frame's order.
  const __m256i swapRedBlue = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0,
                                               3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i alpha32 = _mm256_srli_epi32(s, 24);
    const __m256i isClear = _mm256_cmpeq_epi32(alpha32, zero);
    if (_mm256_movemask_epi8(isClear) == -1) continue;
    // The swap leaves alpha in the top byte, so blendEightAvx2 sees each pixel exactly as
    // blendPixel's reordered picture.
    blendEightAvx2(_mm256_shuffle_epi8(s, swapRedBlue), alpha32, isClear, out + i);
  }
  if (i < count) PixelKernels::blendRowPortable(in + i, out + i, count - i);
}

// The see-through fill eight pixels at a time, the same arithmetic as the portable one.
__attribute__((target("avx2"))) void fillRowBlendedAvx2(Uint32* out, int count, Uint32 premultiplied,
                                                        Uint32 inverseAlpha) {
  int i = 0;
  const __m256i zero = _mm256_setzero_si256();
  // Each product of a frame byte and inverseAlpha stays within an unsigned 16-bit lane while
  // inverseAlpha is at most 255: 255 × 255 = 65025.
  const __m256i inv = _mm256_set1_epi16(static_cast<short>(inverseAlpha));
  // The premultiplied colour's four bytes are widened twice over, so one register adds to two
  // pixels.
  const __m256i colour = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(premultiplied)), zero);
  const __m256i by255 = _mm256_set1_epi16(static_cast<short>(0x8081));
  const __m256i keepColour = _mm256_set1_epi32(0x00FFFFFF);
  for (; i + 8 <= count; i += 8) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
    const __m256i lo = _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv), by255),
                          7),
        colour);
    const __m256i hi = _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv), by255),
                          7),
        colour);
    // The result's top byte is cleared, matching the scalar loop, which builds only the low three
    // bytes.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_and_si256(_mm256_packus_epi16(lo, hi), keepColour));
  }
  if (i < count) PixelKernels::fillRowBlendedPortable(out + i, count - i, premultiplied, inverseAlpha);
}
#endif

#if defined(__SSE2__)
// Three parts of a and one of b, byte by byte, (3a + b) / 4 rounded up.
inline __m128i threeToOne(__m128i a, __m128i b) {
  // _mm_avg_epu8 gives (x + y + 1) >> 1, and averaging that result with a again weights a by
  // three: a = 0 and b = 255 give 128 and then 64, against an exact 63.75.
  return _mm_avg_epu8(_mm_avg_epu8(a, b), a);
}

// The same for one pixel.
Uint32 threeToOne(Uint32 a, Uint32 b) {
  Uint32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const Uint32 ac = (a >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
    // This is the two vector averages worked byte by byte, top byte included, so it matches the
    // register form exactly.
    out |= (((ac + bc + 1) / 2 + ac + 1) / 2) << shift;
  }
  return out;
}
#endif

#if defined(POBI_BLEND_AVX2)
__attribute__((target("avx2"))) inline __m256i threeToOneAvx2(__m256i a, __m256i b) {
  return _mm256_avg_epu8(_mm256_avg_epu8(a, b), a);
}

// One output row of the two-thirds shrink, twelve source pixels at a time, the
// rows and then the columns mixed as the portable way does: the same bytes.
// Returns how many source pixels it took; the rest are left to the caller.
__attribute__((target("avx2"))) int shrinkRowAvx2(const Uint32* nearRow, const Uint32* farRow, Uint32* out,
                                                  int sourceWidth) {
  // Of s0..s7 and s4..s11: the nearest columns s0 s2 s3 s5 | s6 s8 s9 s11 and
  // the next ones s1 s1 s4 s4 | s7 s7 s10 s10.
  const __m256i nearLow = _mm256_setr_epi32(0, 2, 3, 5, 0, 0, 0, 0);
  const __m256i nearHigh = _mm256_setr_epi32(0, 0, 0, 0, 2, 4, 5, 7);
  const __m256i nextLow = _mm256_setr_epi32(1, 1, 4, 4, 0, 0, 0, 0);
  const __m256i nextHigh = _mm256_setr_epi32(0, 0, 0, 0, 3, 3, 6, 6);
  // x counts source pixels and o counts output pixels, twelve to eight per pass; a pass reads up
  // to x + 11, which the loop bound keeps inside the row.
  int x = 0, o = 0;
  for (; x + 12 <= sourceWidth; x += 12, o += 8) {
    // Rows are mixed first, on overlapping loads: a covers s0..s7 and b covers s4..s11, so each
    // column pick comes from one of them.
    const __m256i a = threeToOneAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(nearRow + x)),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(farRow + x)));
    const __m256i b = threeToOneAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(nearRow + x + 4)),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(farRow + x + 4)));
    // The lower half comes from a and the upper half from b (blend mask 0xF0), giving the eight
    // nearest and the eight next columns listed above.
    const __m256i nearest = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, nearLow),
                                               _mm256_permutevar8x32_epi32(b, nearHigh), 0xF0);
    const __m256i next = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, nextLow),
                                            _mm256_permutevar8x32_epi32(b, nextHigh), 0xF0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), threeToOneAvx2(nearest, next));
  }
  // The count returned is always a multiple of twelve; with a width that is a multiple of six, the
  // caller has either none or six left.
  return x;
}
#endif

}  // namespace

void PixelKernels::blendRowPortable(const Uint32* in, Uint32* out, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i byteMask = _mm_set1_epi32(0xFF);
  // This keeps alpha and green, the two bytes that the red-blue swap leaves in place.
  const __m128i keepAG = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m128i k256 = _mm_set1_epi16(256);
  const __m128i k255 = _mm_set1_epi16(255);
  // Lanes 0..2 of each pixel take the colour rule, lane 3 the frame's spare byte.
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    // The alphas are taken as whole 32-bit numbers and compared against 0 and 255 to find clear
    // and opaque pixels.
    const __m128i alpha32 = _mm_srli_epi32(s, 24);
    const __m128i isClear = _mm_cmpeq_epi32(alpha32, zero);
    // Four see-through pixels: the frame is not even read.
    if (_mm_movemask_epi8(isClear) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
    // R and B swap places: the picture in the frame's byte order, alpha on top.
    const __m128i p =
        _mm_or_si128(_mm_and_si128(s, keepAG), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(s, 16), byteMask),
                                                            _mm_slli_epi32(_mm_and_si128(s, byteMask), 16)));
    const __m128i isOpaque = _mm_cmpeq_epi32(alpha32, byteMask);
    __m128i halves[2];
    for (int half = 0; half < 2; ++half) {
      // Each half holds two pixels of four 16-bit lanes each; the sums are the same as in
      // blendPixel and mixAvx2.
      const __m128i pw = half ? _mm_unpackhi_epi8(p, zero) : _mm_unpacklo_epi8(p, zero);
      const __m128i dw = half ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
      // Each pixel's alpha in all four of its lanes.
      __m128i aw = _mm_shufflelo_epi16(pw, _MM_SHUFFLE(3, 3, 3, 3));
      aw = _mm_shufflehi_epi16(aw, _MM_SHUFFLE(3, 3, 3, 3));
      const __m128i colour = _mm_srli_epi16(
          _mm_add_epi16(_mm_mullo_epi16(dw, _mm_sub_epi16(k256, aw)), _mm_mullo_epi16(pw, aw)), 8);
      const __m128i spare =
          _mm_add_epi16(aw, _mm_srli_epi16(_mm_mullo_epi16(dw, _mm_sub_epi16(k255, aw)), 8));
      halves[half] = _mm_or_si128(_mm_and_si128(colourLanes, colour), _mm_andnot_si128(colourLanes, spare));
    }
    // Packing half 0 before half 1 puts the four pixels back in order; no sum exceeds 255, so
    // saturation never changes a value.
    __m128i r = _mm_packus_epi16(halves[0], halves[1]);
    r = _mm_or_si128(_mm_and_si128(isOpaque, p), _mm_andnot_si128(isOpaque, r));
    r = _mm_or_si128(_mm_and_si128(isClear, d), _mm_andnot_si128(isClear, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
  }
#endif
  // This loop handles fewer than four pixels, or every pixel on builds without SSE2.
  for (; i < count; ++i) out[i] = blendPixel(in[i], out[i]);
}

void PixelKernels::blendRow(const Uint32* in, Uint32* out, int count) {
#if defined(POBI_BLEND_AVX2)
  // The processor is asked once, on the first call, and later calls reuse the answer.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    blendRowAvx2(in, out, count);
    return;
  }
#endif
  blendRowPortable(in, out, count);
}

void PixelKernels::blendRowSoleColourPortable(const std::uint8_t* alphas, Uint32 colour, Uint32* out,
                                              int count) {
  // Each picture pixel is rebuilt from the colour and its alpha, then blended as blendRowPortable
  // would blend it.
  for (int i = 0; i < count; ++i) out[i] = blendPixel(colour | (Uint32{alphas[i]} << 24), out[i]);
}

void PixelKernels::blendRowSoleColour(const std::uint8_t* alphas, Uint32 colour, Uint32* out, int count) {
#if defined(POBI_BLEND_AVX2)
  // The widest form the processor offers wins, and each check is made only once.
  static const bool avx512 = __builtin_cpu_supports("avx512bw");
  if (avx512) {
    blendRowSoleColourAvx512(alphas, colour, out, count);
    return;
  }
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    blendRowSoleColourAvx2(alphas, colour, out, count);
    return;
  }
#endif
  blendRowSoleColourPortable(alphas, colour, out, count);
}

bool PixelKernels::findSoleColour(const void* pixels, int pitch, int width, int height, Uint32& colour,
                                  std::vector<std::uint8_t>& alphas) {
  // alphas is cleared up front, so a false answer leaves it empty.
  alphas.clear();
  bool found = false;
  Uint32 sole = 0;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < width; ++x) {
      // A pixel with alpha 0 counts for nothing, whatever its colour bytes hold.
      if ((row[x] >> 24) == 0) continue;
      if (!found) {
        found = true;
        // Only the low 24 bits are compared, so 0x80112233 and 0xFF112233 share the colour
        // 0x112233 and differ only in alpha.
        sole = row[x] & 0x00FFFFFFu;
      } else if ((row[x] & 0x00FFFFFFu) != sole) {
        return false;
      }
    }
  }
  // A wholly clear picture has no sole colour.
  if (!found) return false;
  // The alphas are packed row after row at the picture's width, not its pitch: the alpha of pixel
  // (x, y) sits at y × width + x.
  alphas.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < width; ++x)
      alphas[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(row[x] >> 24);
  }
  // The colour stays in the picture's byte order with its top byte zero; blendRowSoleColour swaps
  // red and blue itself.
  colour = sole;
  return true;
}

void PixelKernels::findVisibleRuns(const void* pixels, int pitch, int width, int height,
                                   std::vector<Texture::Run>& runs, std::vector<int>& starts) {
  runs.clear();
  // starts[0] is 0 and each row appends the running total, so row y's runs lie from
  // runs[starts[y]] up to runs[starts[y + 1]], with height + 1 entries in all.
  starts.assign(1, 0);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * pitch);
    const auto rowBegin = runs.size();
    for (int x = 0; x < width;) {
      if ((row[x] >> 24) == 0) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < width && (row[end] >> 24) != 0) ++end;
      // A run that begins fewer than SHORTEST_GAP pixels after the previous one in the same row is
      // merged into it, clear gap and all; rowBegin stops runs from merging across rows.
      if (runs.size() > rowBegin && x - runs.back().end < SHORTEST_GAP)
        runs.back().end = end;
      else
        runs.push_back({x, end});
      x = end;
    }
    starts.push_back(static_cast<int>(runs.size()));
  }
  // This asks the vector to give back any capacity beyond the runs found.
  runs.shrink_to_fit();
}

void PixelKernels::copyRow(const Uint32* in, Uint32* out, int count, bool mirrored, bool swapRedBlue) {
  for (int x = 0; x < count; ++x) {
    // Mirrored reads from the right end: with count 4, out[0] takes in[3].
    const Uint32 c = in[mirrored ? count - 1 - x : x];
    // The swap exchanges bytes 0 and 2 as blendPixel's does, and alpha is left alone.
    out[x] = swapRedBlue ? (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16) : c;
  }
}

void PixelKernels::fillRow(Uint32* out, int count, Uint32 value) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  // Sixteen pixels go per pass as four unaligned 16-byte stores, then four at a time, then one.
  for (; i + 16 <= count; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 12), v);
  }
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
#endif
  for (; i < count; ++i) out[i] = value;
}

void PixelKernels::fillRowBlended(Uint32* out, int count, Uint32 premultiplied, Uint32 inverseAlpha) {
#if defined(POBI_BLEND_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    fillRowBlendedAvx2(out, count, premultiplied, inverseAlpha);
    return;
  }
#endif
  fillRowBlendedPortable(out, count, premultiplied, inverseAlpha);
}

void PixelKernels::fillRowBlendedPortable(Uint32* out, int count, Uint32 premultiplied, Uint32 inverseAlpha) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i inv = _mm_set1_epi16(static_cast<short>(inverseAlpha));
  const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(premultiplied)), zero);
  // x / 255 for every 16-bit x: the high half of x * 0x8081, shifted by 7.
  const __m128i by255 = _mm_set1_epi16(static_cast<short>(0x8081));
  const __m128i keepColour = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 4 <= count; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
    // For x = 32640 (255 × 128), the high half of x × 0x8081 is 16384, and shifting by 7 gives
    // 128.
    const __m128i lo = _mm_add_epi16(
        _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv), by255), 7), colour);
    const __m128i hi = _mm_add_epi16(
        _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv), by255), 7), colour);
    // The top byte is cleared after packing, as the scalar loop leaves it.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_and_si128(_mm_packus_epi16(lo, hi), keepColour));
  }
#endif
  for (; i < count; ++i) {
    const Uint32 d = out[i];
    Uint32 result = 0;
    // Each colour byte is the frame byte times inverseAlpha over 255, rounded down, plus the
    // premultiplied byte; the top byte stays 0.
    for (int shift = 0; shift < 24; shift += 8)
      result |= (((d >> shift) & 0xFF) * inverseAlpha / 255 + ((premultiplied >> shift) & 0xFF)) << shift;
    out[i] = result;
  }
}

bool PixelKernels::shrinksTwoThirds(int sourceWidth, int sourceHeight, int placeWidth, int placeHeight) {
#if defined(__SSE2__)
  // The source width must come in whole blocks of six (four output pixels) and the height in
  // blocks of three (two output rows), with the place exactly two thirds of each: 1920 × 1080 to
  // 1280 × 720 qualifies.
  return sourceWidth % 6 == 0 && sourceHeight % 3 == 0 && placeWidth * 3 == sourceWidth * 2 &&
         placeHeight * 3 == sourceHeight * 2;
#else
  (void)sourceWidth, (void)sourceHeight, (void)placeWidth, (void)placeHeight;
  // Without SSE2 there is no shrink, and shrinkTwoThirdsPortable's body is empty to match.
  return false;
#endif
}

void PixelKernels::shrinkTwoThirds(const Uint32* source, int sourcePitch, int sourceWidth, Uint32* place,
                                   int placePitch, int firstRow, int endRow) {
#if defined(POBI_BLEND_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    for (int y = firstRow; y < endRow; ++y) {
      // Output rows come in pairs from three source rows: y = 5 gives k = 6, with row 8 as the
      // near row and row 7 as the far one.
      const int k = y / 2 * 3;
      const auto* nearRow =
          reinterpret_cast<const Uint32*>(reinterpret_cast<const unsigned char*>(source) +
                                          static_cast<std::ptrdiff_t>(y % 2 ? k + 2 : k) * sourcePitch);
      const auto* farRow = reinterpret_cast<const Uint32*>(reinterpret_cast<const unsigned char*>(source) +
                                                           static_cast<std::ptrdiff_t>(k + 1) * sourcePitch);
      auto* out = reinterpret_cast<Uint32*>(reinterpret_cast<unsigned char*>(place) +
                                            static_cast<std::ptrdiff_t>(y) * placePitch);
      // A last block of six source pixels, when the width is not a whole number of twelve.
      for (int x = shrinkRowAvx2(nearRow, farRow, out, sourceWidth); x < sourceWidth; x += 6) {
        Uint32 s[6];
        for (int i = 0; i < 6; ++i) s[i] = threeToOne(nearRow[x + i], farRow[x + i]);
        // Six source pixels make four outputs, so block x starts at output x / 3 × 2: x = 12
        // writes outputs 8 to 11.
        Uint32* o = out + x / 3 * 2;
        // These are the same column weights as in the portable routine: each output is three parts
        // its nearest source column and one part s1 or s4.
        o[0] = threeToOne(s[0], s[1]);
        o[1] = threeToOne(s[2], s[1]);
        o[2] = threeToOne(s[3], s[4]);
        o[3] = threeToOne(s[5], s[4]);
      }
    }
    return;
  }
#endif
  shrinkTwoThirdsPortable(source, sourcePitch, sourceWidth, place, placePitch, firstRow, endRow);
}

void PixelKernels::shrinkTwoThirdsPortable(const Uint32* source, int sourcePitch, int sourceWidth,
                                           Uint32* place, int placePitch, int firstRow, int endRow) {
#if defined(__SSE2__)
  auto sourceRow = [&](int row) {
    return reinterpret_cast<const Uint32*>(reinterpret_cast<const unsigned char*>(source) +
                                           static_cast<std::ptrdiff_t>(row) * sourcePitch);
  };
  // The rows mixed, before the columns are: kept by each thread from frame to frame.
  thread_local std::vector<Uint32> line;
  // The buffer only grows, to the widest row asked for. firstRow and endRow let separate calls
  // each take a band of output rows, and each thread keeps its own buffer.
  if (line.size() < static_cast<std::size_t>(sourceWidth)) line.resize(static_cast<std::size_t>(sourceWidth));
  for (int y = firstRow; y < endRow; ++y) {
    // Output row 2k lies a quarter of the way from source row 3k to 3k + 1;
    // row 2k + 1 three quarters of the way from 3k + 1 to 3k + 2.
    const int k = y / 2 * 3;
    const Uint32* nearRow = sourceRow(y % 2 ? k + 2 : k);
    const Uint32* farRow = sourceRow(k + 1);
    int x = 0;
    for (; x + 4 <= sourceWidth; x += 4) {
      const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nearRow + x));
      const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(farRow + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line.data() + x), threeToOne(n, f));
    }
    // A width of 6 but not 12 pixels a row leaves two, never read past.
    for (; x < sourceWidth; ++x) line[static_cast<std::size_t>(x)] = threeToOne(nearRow[x], farRow[x]);
    auto* out = reinterpret_cast<Uint32*>(reinterpret_cast<unsigned char*>(place) +
                                          static_cast<std::ptrdiff_t>(y) * placePitch);
    // Six source pixels s0..s5 give four: s0 s1, s2 s1, s3 s4, s5 s4 (near, far).
    for (int x = 0, o = 0; x < sourceWidth; x += 6, o += 4) {
      const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + x)));
      // Only s4 and s5 are loaded here, so a block never reads past the sixth pixel of the line.
      const __m128 b =
          _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line.data() + x + 4)));
      const __m128 threeFive = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 3, 3));        // s3 s3 s5 s5
      const __m128 nearest = _mm_shuffle_ps(a, threeFive, _MM_SHUFFLE(2, 0, 2, 0));  // s0 s2 s3 s5
      const __m128 next = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1));             // s1 s1 s4 s4
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o),
                       threeToOne(_mm_castps_si128(nearest), _mm_castps_si128(next)));
    }
  }
#else
  (void)source, (void)sourcePitch, (void)sourceWidth, (void)place, (void)placePitch, (void)firstRow,
      (void)endRow;
#endif
}

}  // namespace engine
