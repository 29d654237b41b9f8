#include "engine/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/row_workers.hpp"
#include "engine/texture.hpp"

namespace engine {

namespace {
// One pixel of a picture (bytes R, G, B, A) blended over one of the frame (B,
// G, R, X) the way SDL's software blit does it: see-through leaves the frame as
// it was, opaque replaces it, anything between moves each channel by
// (picture - frame) x alpha / 256 rounded down, i.e. (frame x (256 - alpha) +
// picture x alpha) / 256, which never leaves 16 bits.
Uint32 blendPixel(Uint32 s, Uint32 d) {
  const Uint32 a = s >> 24;
  const Uint32 picture = (s & 0xFF00FF00u) | ((s >> 16) & 0xFFu) | ((s & 0xFFu) << 16);
  if (a == 0) return d;
  if (a == 255) return picture;
  Uint32 out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const Uint32 dc = (d >> shift) & 0xFF, sc = (picture >> shift) & 0xFF;
    out |= ((dc * (256 - a) + sc * a) >> 8) << shift;
  }
  const Uint32 dx = d >> 24;
  return out | ((a + ((dx * (255 - a)) >> 8)) << 24);
}

void blendRowPortable(const Uint32* in, Uint32* out, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i byteMask = _mm_set1_epi32(0xFF);
  const __m128i keepAG = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m128i k256 = _mm_set1_epi16(256);
  const __m128i k255 = _mm_set1_epi16(255);
  // Lanes 0..2 of each pixel take the colour rule, lane 3 the frame's spare byte.
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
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
    __m128i r = _mm_packus_epi16(halves[0], halves[1]);
    r = _mm_or_si128(_mm_and_si128(isOpaque, p), _mm_andnot_si128(isOpaque, r));
    r = _mm_or_si128(_mm_and_si128(isClear, d), _mm_andnot_si128(isClear, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
  }
#endif
  for (; i < count; ++i) out[i] = blendPixel(in[i], out[i]);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define POBI_BLEND_AVX2 1
// Four pixels widened to 16-bit lanes (picture, frame, alpha in every lane of
// its pixel), mixed by the colour rule, the frame's spare byte by its own.
__attribute__((target("avx2"))) inline __m256i mixAvx2(__m256i pw, __m256i dw, __m256i aw) {
  const __m256i colour =
      _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(dw, _mm256_sub_epi16(_mm256_set1_epi16(256), aw)),
                                         _mm256_mullo_epi16(pw, aw)),
                        8);
  const __m256i spare = _mm256_add_epi16(
      aw, _mm256_srli_epi16(_mm256_mullo_epi16(dw, _mm256_sub_epi16(_mm256_set1_epi16(255), aw)), 8));
  return _mm256_blendv_epi8(spare, colour, _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll));
}

// The same blend eight pixels at a time, for processors that have AVX2.
__attribute__((target("avx2"))) void blendRowAvx2(const Uint32* in, Uint32* out, int count) {
  int i = 0;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  // Bytes R G B A of the picture to B G R A, the frame's order.
  const __m256i swapRedBlue = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0,
                                               3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  // From pixels widened to 16-bit lanes, each pixel's alpha into all four of its lanes.
  const __m256i spreadAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7,
                                               6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i alpha32 = _mm256_srli_epi32(s, 24);
    const __m256i isClear = _mm256_cmpeq_epi32(alpha32, zero);
    if (_mm256_movemask_epi8(isClear) == -1) continue;
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
    const __m256i p = _mm256_shuffle_epi8(s, swapRedBlue);
    const __m256i isOpaque = _mm256_cmpeq_epi32(alpha32, byteMask);
    const __m256i pl = _mm256_unpacklo_epi8(p, zero), ph = _mm256_unpackhi_epi8(p, zero);
    const __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
    const __m256i al = _mm256_shuffle_epi8(pl, spreadAlpha), ah = _mm256_shuffle_epi8(ph, spreadAlpha);
    __m256i r = _mm256_packus_epi16(mixAvx2(pl, dl, al), mixAvx2(ph, dh, ah));
    r = _mm256_blendv_epi8(r, p, isOpaque);
    r = _mm256_blendv_epi8(r, d, isClear);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
  }
  if (i < count) blendRowPortable(in + i, out + i, count - i);
}
#endif

// Blends a row of picture pixels over a row of the frame.
void blendRow(const Uint32* in, Uint32* out, int count) {
#if defined(POBI_BLEND_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    blendRowAvx2(in, out, count);
    return;
  }
#endif
  blendRowPortable(in, out, count);
}

// The stretches of each row of a picture (bytes R, G, B, A) that are not
// wholly see-through. Short see-through gaps stay inside a stretch: skipping
// them would cost more than blending them.
void findVisibleRuns(const SDL_Surface* surface, Texture& texture) {
  constexpr int SHORTEST_GAP = 16;
  texture.visibleRuns.clear();
  texture.runStarts.assign(1, 0);
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
    const auto rowBegin = texture.visibleRuns.size();
    for (int x = 0; x < surface->w;) {
      if ((row[x] >> 24) == 0) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < surface->w && (row[end] >> 24) != 0) ++end;
      if (texture.visibleRuns.size() > rowBegin && x - texture.visibleRuns.back().end < SHORTEST_GAP)
        texture.visibleRuns.back().end = end;
      else
        texture.visibleRuns.push_back({x, end});
      x = end;
    }
    texture.runStarts.push_back(static_cast<int>(texture.visibleRuns.size()));
  }
  texture.visibleRuns.shrink_to_fit();
}

// The smallest rectangle holding every pixel of a four-byte picture with
// alpha that is not wholly see-through (empty when there is none).
std::optional<Texture::Area> visibleAreaOf(SDL_Surface* surface) {
  if (!surface->format || !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) ||
      surface->format->BytesPerPixel != 4 || surface->format->Amask == 0)
    return std::nullopt;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return std::nullopt;
  const Uint32 mask = surface->format->Amask;
  int left = surface->w, right = 0, top = surface->h, bottom = 0;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
    int first = 0;
    while (first < surface->w && (row[first] & mask) == 0) ++first;
    if (first == surface->w) continue;
    int last = surface->w;
    while ((row[last - 1] & mask) == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (left >= right) return Texture::Area{0, 0, 0, 0};
  return Texture::Area{left, top, right - left, bottom - top};
}

// Cuts a one-to-one copy down to the part of the picture that shows. SDL
// places a copy at its corner cut toward zero; the part keeps its place
// from there, whole pixels in. False when nothing of the copy shows.
bool cropToVisible(const Texture::Area& visible, SDL_Rect& src, SDL_FRect& dst) {
  const int left = std::max(src.x, visible.x), top = std::max(src.y, visible.y);
  const int right = std::min(src.x + src.w, visible.x + visible.w);
  const int bottom = std::min(src.y + src.h, visible.y + visible.h);
  if (left >= right || top >= bottom) return false;
  dst = {static_cast<float>(static_cast<int>(dst.x) + (left - src.x)),
         static_cast<float>(static_cast<int>(dst.y) + (top - src.y)), static_cast<float>(right - left),
         static_cast<float>(bottom - top)};
  src = {left, top, right - left, bottom - top};
  return true;
}

#if defined(__SSE2__)
// Three parts of a and one of b, byte by byte, (3a + b) / 4 rounded up.
inline __m128i threeToOne(__m128i a, __m128i b) {
  return _mm_avg_epu8(_mm_avg_epu8(a, b), a);
}

// The game area at two thirds of its size (1920 x 1080 into a 1280 x 720
// window), linearly filtered: every output pixel takes 3/4 of its nearest
// source row and column and 1/4 of the next, as linear filtering does at this
// scale. Far cheaper than a general stretch, and it is the default window.
bool scaleTwoThirds(const SDL_Surface* from, const SDL_Rect& source, SDL_Surface* to, const SDL_Rect& place) {
  if (source.w % 6 != 0 || source.h % 3 != 0 || place.w * 3 != source.w * 2 || place.h * 3 != source.h * 2)
    return false;
  auto sourceRow = [&](int row) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) +
                                           static_cast<std::ptrdiff_t>(source.y + row) * from->pitch) +
           source.x;
  };
  RowWorkers::shared().run(place.h, [&](int begin, int end) {
    thread_local std::vector<Uint32> line;
    line.resize(static_cast<std::size_t>(source.w));
    for (int y = begin; y < end; ++y) {
      // Output row 2k lies a quarter of the way from source row 3k to 3k + 1;
      // row 2k + 1 three quarters of the way from 3k + 1 to 3k + 2.
      const int k = y / 2 * 3;
      const Uint32* nearRow = sourceRow(y % 2 ? k + 2 : k);
      const Uint32* farRow = sourceRow(k + 1);
      for (int x = 0; x < source.w; x += 4) {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nearRow + x));
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(farRow + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line.data() + x), threeToOne(n, f));
      }
      auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to->pixels) +
                                            static_cast<std::ptrdiff_t>(place.y + y) * to->pitch) +
                  place.x;
      // Six source pixels s0..s5 give four: s0 s1, s2 s1, s3 s4, s5 s4 (near, far).
      for (int x = 0, o = 0; x < source.w; x += 6, o += 4) {
        const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + x)));
        const __m128 b =
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line.data() + x + 4)));
        const __m128 threeFive = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 3, 3));        // s3 s3 s5 s5
        const __m128 nearest = _mm_shuffle_ps(a, threeFive, _MM_SHUFFLE(2, 0, 2, 0));  // s0 s2 s3 s5
        const __m128 next = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1));             // s1 s1 s4 s4
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o),
                         threeToOne(_mm_castps_si128(nearest), _mm_castps_si128(next)));
      }
    }
  });
  return true;
}
#endif

// The game area scaled into the window with linear filtering.
void scaleLinear(SDL_Surface* from, const SDL_Rect& source, SDL_Surface* to, const SDL_Rect& place) {
#if defined(__SSE2__)
  if (from->format->format == to->format->format && to->format->BytesPerPixel == 4 &&
      !(SDL_MUSTLOCK(to) && SDL_LockSurface(to) != 0)) {
    const bool done = scaleTwoThirds(from, source, to, place);
    if (SDL_MUSTLOCK(to)) SDL_UnlockSurface(to);
    if (done) return;
  }
#endif
  SDL_Rect in = source, out = place;
  if (from->format->format != to->format->format || SDL_SoftStretchLinear(from, &in, to, &out) != 0)
    SDL_BlitScaled(from, &in, to, &out);
}

// One colour over a row of the frame, sixteen bytes a store.
void fillRow(Uint32* out, int count, Uint32 value) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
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

// A see-through colour over a row of the frame, as SDL's software fill blends
// it: each channel becomes frame x (255 - alpha) / 255 + colour x alpha / 255,
// both rounded down, and the frame's spare byte ends up 0.
void fillRowBlended(Uint32* out, int count, Uint32 premultiplied, Uint32 inverseAlpha) {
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
    const __m128i lo = _mm_add_epi16(
        _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv), by255), 7), colour);
    const __m128i hi = _mm_add_epi16(
        _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv), by255), 7), colour);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_and_si128(_mm_packus_epi16(lo, hi), keepColour));
  }
#endif
  for (; i < count; ++i) {
    const Uint32 d = out[i];
    Uint32 result = 0;
    for (int shift = 0; shift < 24; shift += 8)
      result |= (((d >> shift) & 0xFF) * inverseAlpha / 255 + ((premultiplied >> shift) & 0xFF)) << shift;
    out[i] = result;
  }
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

Renderer::Renderer(SDL_Window* window, int frameWidth, int frameHeight) : window_(window) {
  // The layout of the window's own frame, so that our blend and the copies of
  // opaque pictures work on it as they do on the window.
  frame_ = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_RGB888);
  if (frame_) renderer_ = SDL_CreateSoftwareRenderer(frame_);
  if (!renderer_) {
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = nullptr;
    return;
  }
  SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
  software_ = true;
}

namespace {
// A GPU shows up as a render node (Mesa, and the NVIDIA driver's too) or an NVIDIA device;
// only Linux is asked: elsewhere the answer is always yes.
bool gpuDevicePresent() {
#if defined(__linux__)
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  return true;
#endif
}
}  // namespace

bool Renderer::rasterisesInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  const std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned GL_RENDERER_NAME = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(GL_RENDERER_NAME) : nullptr;
  if (!text) return false;
  const std::string glRenderer = reinterpret_cast<const char*>(text);
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
    if (glRenderer.find(soft) != std::string::npos) return true;
  return false;
}

SDL_Renderer* Renderer::createFor(SDL_Window* window, bool software, bool vsync, bool* softwareGl) {
  SDL_Renderer* r = nullptr;
  // No GPU device node at all: OpenGL could only rasterise in software, and
  // loading it to find that out would cost its libraries' memory for good.
  // A renderer named in SDL_RENDER_DRIVER is taken as it is.
  const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (!software && !named && !gpuDevicePresent()) software = true;
  if (!software) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    r = SDL_CreateRenderer(window, -1, flags);
    if (r && !named && rasterisesInSoftware(r)) {
      SDL_DestroyRenderer(r);
      if (softwareGl) {
        *softwareGl = true;
        return nullptr;
      }
      r = nullptr;
    }
  }
  if (!r) {
    // The window's frame goes to the screen as it is, not through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  return r;
}

Renderer::~Renderer() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (frame_) SDL_FreeSurface(frame_);
}

void Renderer::setLogicalSize(int width, int height) {
  setViewSize(width, height);
  if (frame_) {
    logicalWidth_ = std::clamp(width, 0, frame_->w);
    logicalHeight_ = std::clamp(height, 0, frame_->h);
    return;
  }
  if (renderer_) SDL_RenderSetLogicalSize(renderer_, width, height);
}

void Renderer::letterbox(int windowWidth, int windowHeight, int& x, int& y, int& w, int& h,
                         float& scale) const {
  // The bars go where SDL puts them for a logical size, so that a window
  // looks and maps the mouse the same either way.
  const float want = static_cast<float>(logicalWidth_) / static_cast<float>(logicalHeight_);
  const float real = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
  x = y = 0;
  w = windowWidth;
  h = windowHeight;
  if (std::fabs(want - real) < 0.0001f) {
    scale = static_cast<float>(windowWidth) / static_cast<float>(logicalWidth_);
  } else if (want > real) {
    scale = static_cast<float>(windowWidth) / static_cast<float>(logicalWidth_);
    h = static_cast<int>(std::floor(static_cast<float>(logicalHeight_) * scale));
    y = (windowHeight - h) / 2;
  } else {
    scale = static_cast<float>(windowHeight) / static_cast<float>(logicalHeight_);
    w = static_cast<int>(std::floor(static_cast<float>(logicalWidth_) * scale));
    x = (windowWidth - w) / 2;
  }
}

void Renderer::windowToGameArea(int& x, int& y) const {
  if (!frame_ || !window_ || logicalWidth_ <= 0 || logicalHeight_ <= 0) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ww <= 0 || wh <= 0) return;
  int bx = 0, by = 0, bw = 0, bh = 0;
  float scale = 1;
  letterbox(ww, wh, bx, by, bw, bh, scale);
  x = static_cast<int>(static_cast<float>(x - bx) / scale);
  y = static_cast<int>(static_cast<float>(y - by) / scale);
}

SDL_Surface* Renderer::composeWindow() {
  settleClear();
  SDL_Surface* window = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!window || !frame_) return nullptr;
  SDL_RenderFlush(renderer_);
  if (logicalWidth_ <= 0 || logicalHeight_ <= 0) {
    // No game area yet (the loading screen): drawn in window pixels, shown as it is.
    SDL_Rect part{0, 0, std::min(window->w, frame_->w), std::min(window->h, frame_->h)};
    SDL_BlitSurface(frame_, &part, window, nullptr);
    return window;
  }
  int bx = 0, by = 0, bw = 0, bh = 0;
  float scale = 1;
  letterbox(window->w, window->h, bx, by, bw, bh, scale);
  const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
  const SDL_Rect bars[] = {{0, 0, window->w, by},
                           {0, by + bh, window->w, window->h - by - bh},
                           {0, by, bx, bh},
                           {bx + bw, by, window->w - bx - bw, bh}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(window, &bar, black);
  SDL_Rect source{0, 0, logicalWidth_, logicalHeight_};
  SDL_Rect place{bx, by, bw, bh};
  if (bw == logicalWidth_ && bh == logicalHeight_) {
    SDL_BlitSurface(frame_, &source, window, &place);
  } else {
    scaleLinear(frame_, source, window, place);
  }
  return window;
}

void Renderer::present() {
  if (!renderer_) return;
  settleClear();
  if (!frame_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  if (composeWindow()) SDL_UpdateWindowSurface(window_);
}

void Renderer::drawTexture(const Texture& texture, const DrawParams& p) {
  if (p.alpha <= 0) return;
  settleClear();
  const double sx = std::abs(p.scaleX);
  const double sy = std::abs(p.scaleY);
  const double w = p.source.width * sx;
  const double h = p.source.height * sy;
  if (w <= 0 || h <= 0) return;
  const double dx = p.x + p.originX * (1 - sx) + shakeX_;
  const double dy = p.y + p.originY * (1 - sy) + shakeY_;
  if (p.angle == 0) {
    // Nothing to do for pictures wholly outside the view.
    if (dx >= viewWidth_ || dy >= viewHeight_ || dx + w <= 0 || dy + h <= 0) return;
  } else {
    const double r = std::hypot(w, h);
    if (dx - r >= viewWidth_ || dy - r >= viewHeight_ || dx + w + r <= 0 || dy + h + r <= 0) return;
  }
  SDL_Texture* raw = texture.raw();
  if (!raw) return;
  const auto alphaMod = static_cast<Uint8>(std::clamp(p.alpha, 0.0, 1.0) * 255.0 + 0.5);
  Uint32 format = 0;
  if (SDL_QueryTexture(raw, &format, nullptr, nullptr, nullptr) == 0 && !SDL_ISPIXELFORMAT_ALPHA(format)) {
    // An opaque picture only needs blending while it is faded.
    const SDL_BlendMode wanted = alphaMod == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_BlendMode current = SDL_BLENDMODE_INVALID;
    if (SDL_GetTextureBlendMode(raw, &current) != 0 || current != wanted)
      SDL_SetTextureBlendMode(raw, wanted);
  }
  SDL_SetTextureAlphaMod(raw, alphaMod);
  SDL_SetTextureColorMod(raw, redOf(p.tint), greenOf(p.tint), blueOf(p.tint));
  const SDL_Rect src{static_cast<int>(p.source.x), static_cast<int>(p.source.y),
                     static_cast<int>(p.source.width), static_cast<int>(p.source.height)};
  const SDL_FRect dst{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(w),
                      static_cast<float>(h)};
  int flip = SDL_FLIP_NONE;
  if (p.flipX != (p.scaleX < 0)) flip |= SDL_FLIP_HORIZONTAL;
  if (p.flipY != (p.scaleY < 0)) flip |= SDL_FLIP_VERTICAL;
  const SDL_FPoint center{static_cast<float>(p.originX * sx), static_cast<float>(p.originY * sy)};
  if (p.angle == 0 && flip == SDL_FLIP_NONE) {
    if (texture.blendsInSoftware && alphaMod == 255 && p.tint == colors::WHITE && sx == 1 && sy == 1 &&
        blendInSoftware(texture, src.x, src.y, src.w, src.h, dst.x, dst.y)) {
      ++drawCalls_;
      return;
    }
    SDL_Rect part = src;
    SDL_FRect placed = dst;
    if (texture.visibleArea && sx == 1 && sy == 1 && copiesOneToOne() &&
        !cropToVisible(*texture.visibleArea, part, placed)) {
      ++drawCalls_;
      return;
    }
    SDL_RenderCopyF(renderer_, raw, &part, &placed);
  } else {
    SDL_RenderCopyExF(renderer_, raw, &src, &dst, p.angle, &center, static_cast<SDL_RendererFlip>(flip));
  }
  ++drawCalls_;
}

bool Renderer::copiesOneToOne() const {
  if (!software_) return false;
  // Our own frame is drawn at the game area's size; SDL's window renderer
  // only while it neither scales nor moves the view.
  if (frame_) return true;
  float scaleX = 0, scaleY = 0;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  SDL_Rect view{};
  SDL_RenderGetViewport(renderer_, &view);
  return scaleX == 1 && scaleY == 1 && view.x == 0 && view.y == 0;
}

SDL_Surface* Renderer::softwareFrame(int& right, int& bottom) const {
  SDL_Surface* frame = softwareFrame();
  if (!frame) return nullptr;
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  right = std::min(frame->w, viewport.w);
  bottom = std::min(frame->h, viewport.h);
  return frame;
}

bool Renderer::blendInSoftware(const Texture& texture, int srcX, int srcY, int width, int height, float dstX,
                               float dstY) {
  int right = 0, bottom = 0;
  SDL_Surface* frame = softwareFrame(right, bottom);
  if (!frame) return false;
  void* pixels = nullptr;
  int pitch = 0;
  int surfaceHeight = 0;
  if (SDL_QueryTexture(texture.raw(), nullptr, nullptr, nullptr, &surfaceHeight) != 0 ||
      SDL_LockTexture(texture.raw(), nullptr, &pixels, &pitch) != 0)
    return false;
  // Everything queued so far lands first.
  SDL_RenderFlush(renderer_);

  // Placed and clipped as SDL places a copy: the corner cut toward zero.
  int x0 = static_cast<int>(dstX), y0 = static_cast<int>(dstY);
  int sx = srcX, sy = srcY, w = std::min(width, texture.width() - srcX),
      h = std::min(height, texture.height() - srcY);
  if (sx < 0 || sy < 0) w = h = 0;
  if (x0 < 0) {
    sx -= x0;
    w += x0;
    x0 = 0;
  }
  if (y0 < 0) {
    sy -= y0;
    h += y0;
    y0 = 0;
  }
  w = std::min(w, right - x0);
  h = std::min(h, bottom - y0);
  const bool runs = texture.runStarts.size() == static_cast<std::size_t>(surfaceHeight) + 1;
  if (w > 0 && h > 0) {
    const auto* picture = static_cast<const Uint8*>(pixels);
    auto* framePixels = static_cast<Uint8*>(frame->pixels);
    const int framePitch = frame->pitch;
    RowWorkers::shared().run(h, w, [&](int first, int last) {
      for (int row = first; row < last; ++row) {
        const auto* in =
            reinterpret_cast<const Uint32*>(picture + static_cast<std::ptrdiff_t>(sy + row) * pitch) + sx;
        auto* out =
            reinterpret_cast<Uint32*>(framePixels + static_cast<std::ptrdiff_t>(y0 + row) * framePitch) + x0;
        if (!runs) {
          blendRow(in, out, w);
          continue;
        }
        // Only the stretches that are not see-through, cut to the copied columns.
        const auto r = static_cast<std::size_t>(sy + row);
        for (int k = texture.runStarts[r]; k < texture.runStarts[r + 1]; ++k) {
          const Texture::Run& run = texture.visibleRuns[static_cast<std::size_t>(k)];
          const int begin = std::max(run.begin, sx), end = std::min(run.end, sx + w);
          if (begin < end) blendRow(in + (begin - sx), out + (begin - sx), end - begin);
        }
      }
    });
  }
  SDL_UnlockTexture(texture.raw());
  return true;
}

void Renderer::drawTiles(const Texture& sheet, int tileWidth, int tileHeight,
                         const std::vector<Tile>& tiles) {
  if (tiles.empty() || copyTilesInSoftware(sheet, tileWidth, tileHeight, tiles)) return;
  DrawParams d;
  d.source.width = tileWidth;
  d.source.height = tileHeight;
  for (const Tile& tile : tiles) {
    d.source.x = tile.sourceX;
    d.source.y = tile.sourceY;
    d.x = tile.x;
    d.y = tile.y;
    drawTexture(sheet, d);
  }
}

bool Renderer::copyTilesInSoftware(const Texture& sheet, int tileWidth, int tileHeight,
                                   const std::vector<Tile>& tiles) {
  if (tileWidth <= 0 || tileHeight <= 0) return false;
  int right = 0, bottom = 0;
  SDL_Surface* frame = softwareFrame(right, bottom);
  SDL_Texture* raw = sheet.raw();
  Uint32 format = 0;
  int access = 0, sheetWidth = 0, sheetHeight = 0;
  // Only a sheet already in the frame's layout, without alpha, is a plain copy.
  if (!frame || !raw || SDL_QueryTexture(raw, &format, &access, &sheetWidth, &sheetHeight) != 0 ||
      format != frame->format->format || access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  // SDL stretches a source reaching past the sheet; such a batch is left to it.
  for (const Tile& tile : tiles)
    if (tile.sourceX < 0 || tile.sourceY < 0 || tile.sourceX + tileWidth > sheetWidth ||
        tile.sourceY + tileHeight > sheetHeight)
      return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(raw, nullptr, &pixels, &pitch) != 0) return false;
  // Everything queued so far lands first.
  SDL_RenderFlush(renderer_);
  placed_.clear();
  for (const Tile& tile : tiles) {
    // Culled and placed as drawTexture and SDL do it: the corner, made a
    // float, cut toward zero.
    const double dx = tile.x + shakeX_, dy = tile.y + shakeY_;
    if (dx >= viewWidth_ || dy >= viewHeight_ || dx + tileWidth <= 0 || dy + tileHeight <= 0) continue;
    ++drawCalls_;
    PlacedCopy c{tile.sourceX,
                 tile.sourceY,
                 static_cast<int>(static_cast<float>(dx)),
                 static_cast<int>(static_cast<float>(dy)),
                 tileWidth,
                 tileHeight};
    if (c.x < 0) {
      c.sourceX -= c.x;
      c.width += c.x;
      c.x = 0;
    }
    if (c.y < 0) {
      c.sourceY -= c.y;
      c.height += c.y;
      c.y = 0;
    }
    c.width = std::min(c.width, right - c.x);
    c.height = std::min(c.height, bottom - c.y);
    if (c.width > 0 && c.height > 0) placed_.push_back(c);
  }
  // A run of copies over the same frame rows goes row by row, each row
  // through the copies in their order: the frame is written front to back,
  // and where two copies overlap the later one still wins. Each worker takes
  // frame rows of its own, so no pixel is written by two of them.
  // A clear still waiting is done in the same pass, and only where no copy
  // lands: a map over the whole view clears nothing, a view past the map's
  // edge only the bare strip.
  const bool clearing = clearPending_;
  clearPending_ = false;
  Uint32 clearValue = 0;
  if (clearing) {
    planClear(frame->w, frame->h);
    clearValue =
        SDL_MapRGBA(frame->format, redOf(clearColor_), greenOf(clearColor_), blueOf(clearColor_), 255);
  }
  const auto* sheetPixels = static_cast<const Uint8*>(pixels);
  auto* framePixels = static_cast<Uint8*>(frame->pixels);
  const int framePitch = frame->pitch, frameWidth = frame->w;
  RowWorkers::shared().run(clearing ? frame->h : bottom, [&](int top, int end) {
    if (clearing) {
      for (int y = top; y < end; ++y) {
        auto* out = reinterpret_cast<Uint32*>(framePixels + static_cast<std::ptrdiff_t>(y) * framePitch);
        const int band = bareRows_[static_cast<std::size_t>(y)];
        if (band < 0) {
          fillRow(out, frameWidth, clearValue);
          continue;
        }
        for (int g = bareStarts_[static_cast<std::size_t>(band)];
             g < bareStarts_[static_cast<std::size_t>(band) + 1]; ++g) {
          const Span& gap = bareSpans_[static_cast<std::size_t>(g)];
          fillRow(out + gap.begin, gap.end - gap.begin, clearValue);
        }
      }
    }
    for (std::size_t first = 0; first < placed_.size();) {
      const PlacedCopy& head = placed_[first];
      std::size_t last = first + 1;
      while (last < placed_.size() && placed_[last].y == head.y && placed_[last].height == head.height)
        ++last;
      for (int y = std::max(head.y, top); y < std::min(head.y + head.height, end); ++y) {
        auto* out = framePixels + static_cast<std::ptrdiff_t>(y) * framePitch;
        for (std::size_t k = first; k < last; ++k) {
          const PlacedCopy& c = placed_[k];
          std::memcpy(out + static_cast<std::ptrdiff_t>(c.x) * 4,
                      sheetPixels + static_cast<std::ptrdiff_t>(c.sourceY + y - c.y) * pitch +
                          static_cast<std::ptrdiff_t>(c.sourceX) * 4,
                      static_cast<std::size_t>(c.width) * 4);
        }
      }
      first = last;
    }
  });
  SDL_UnlockTexture(raw);
  return true;
}

void Renderer::planClear(int width, int height) {
  // Bands of copies over the same rows, as the copy loop groups them: each
  // band's bare columns, and for each frame row a band over it.
  bareRows_.assign(static_cast<std::size_t>(height), BARE_ROW);
  bareStarts_.assign(1, 0);
  bareSpans_.clear();
  int band = 0;
  for (std::size_t first = 0; first < placed_.size(); ++band) {
    const PlacedCopy& head = placed_[first];
    std::size_t last = first;
    covered_.clear();
    for (; last < placed_.size() && placed_[last].y == head.y && placed_[last].height == head.height; ++last)
      covered_.push_back({placed_[last].x, placed_[last].x + placed_[last].width});
    std::sort(covered_.begin(), covered_.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    int x = 0;
    for (const Span& c : covered_) {
      if (c.begin > x) bareSpans_.push_back({x, c.begin});
      x = std::max(x, c.end);
    }
    if (x < width) bareSpans_.push_back({x, width});
    bareStarts_.push_back(static_cast<int>(bareSpans_.size()));
    // A row under several bands takes the bare columns of the last: the
    // fill goes before every copy of the row, so the others land over it.
    for (int y = std::max(head.y, 0); y < std::min(head.y + head.height, height); ++y)
      bareRows_[static_cast<std::size_t>(y)] = band;
    first = last;
  }
}

void Renderer::fillRect(const Rect& rect, Color color) {
  if (alphaOf(color) == 0) return;
  settleClear();
  if (fillInSoftware(rect.x + shakeX_, rect.y + shakeY_, rect.width, rect.height, color)) {
    ++drawCalls_;
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), alphaOf(color));
  const SDL_FRect r{static_cast<float>(rect.x + shakeX_), static_cast<float>(rect.y + shakeY_),
                    static_cast<float>(rect.width), static_cast<float>(rect.height)};
  SDL_RenderFillRectF(renderer_, &r);
  ++drawCalls_;
}

SDL_Surface* Renderer::softwareFrame() const {
  if (!software_ || SDL_GetRenderTarget(renderer_) || SDL_RenderIsClipEnabled(renderer_)) return nullptr;
  float scaleX = 0, scaleY = 0;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  if (scaleX != 1 || scaleY != 1 || viewport.x != 0 || viewport.y != 0) return nullptr;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  SDL_Surface* frame = frame_ ? frame_ : window ? SDL_GetWindowSurface(window) : nullptr;
  if (!frame || !frame->format || frame->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(frame))
    return nullptr;
  return frame;
}

bool Renderer::fillInSoftware(double x, double y, double width, double height, Color color) {
  int right = 0, bottom = 0;
  SDL_Surface* frame = softwareFrame(right, bottom);
  if (!frame) return false;
  // Placed as SDL places a filled rectangle: corner and size cut toward zero,
  // never thinner than a pixel.
  const auto cut = [](double v) { return static_cast<int>(static_cast<float>(v)); };
  int x0 = cut(x), y0 = cut(y);
  int x1 = x0 + std::max(cut(width), 1), y1 = y0 + std::max(cut(height), 1);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, right);
  y1 = std::min(y1, bottom);
  // Everything queued so far lands first.
  SDL_RenderFlush(renderer_);
  if (x0 >= x1 || y0 >= y1) return true;
  const Uint32 a = alphaOf(color);
  const auto premultiply = [a](Uint32 c) { return c * a / 255; };
  const Uint32 premultiplied =
      (premultiply(redOf(color)) << 16) | (premultiply(greenOf(color)) << 8) | premultiply(blueOf(color));
  auto* pixels = static_cast<Uint8*>(frame->pixels);
  const int pitch = frame->pitch;
  RowWorkers::shared().run(y1 - y0, x1 - x0, [&](int begin, int end) {
    for (int row = begin; row < end; ++row) {
      auto* out = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y0 + row) * pitch) + x0;
      if (a == 255)
        fillRow(out, x1 - x0, premultiplied);
      else
        fillRowBlended(out, x1 - x0, premultiplied, 255 - a);
    }
  });
  return true;
}

void Renderer::flush() {
  settleClear();
  SDL_RenderFlush(renderer_);
}

void Renderer::clear(Color color) {
  if (softwareFrame()) {
    // Left for the first drawing that does not cover the whole frame: a tile
    // map over all of it makes the clear wasted work.
    SDL_RenderFlush(renderer_);
    clearPending_ = true;
    clearColor_ = color;
    return;
  }
  SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), 255);
  SDL_RenderClear(renderer_);
}

void Renderer::settleClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  const Color color = clearColor_;
  SDL_Surface* frame = softwareFrame();
  if (!frame) {
    SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), 255);
    SDL_RenderClear(renderer_);
    return;
  }
  // The whole frame, as SDL clears it, shared out over the row workers.
  const Uint32 value = SDL_MapRGBA(frame->format, redOf(color), greenOf(color), blueOf(color), 255);
  auto* pixels = static_cast<Uint8*>(frame->pixels);
  const int pitch = frame->pitch, width = frame->w;
  RowWorkers::shared().run(frame->h, [&](int begin, int end) {
    for (int row = begin; row < end; ++row)
      fillRow(reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(row) * pitch), width, value);
  });
}

namespace {

// True when every pixel of a surface with an alpha channel is fully opaque.
bool fullyOpaque(SDL_Surface* surface) {
  if (!surface->format || !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) ||
      surface->format->BytesPerPixel != 4)
    return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const Uint32 mask = surface->format->Amask;
  bool opaque = mask != 0;
  for (int yy = 0; opaque && yy < surface->h; ++yy) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + yy * surface->pitch);
    for (int xx = 0; xx < surface->w; ++xx) {
      if ((row[xx] & mask) != mask) {
        opaque = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return opaque;
}

}  // namespace

std::shared_ptr<Texture> Renderer::textureFromSurface(SDL_Surface* surface, const std::string& key) {
  if (!surface) return nullptr;
  // A picture without see-through pixels is kept without alpha, in the target's own
  // layout: the software renderer then copies (and scales) it straight, no blending.
  SDL_Surface* opaqueCopy = nullptr;
  if (fullyOpaque(surface)) {
    SDL_RendererInfo info{};
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    const Uint32 target = frame_   ? frame_->format->format
                          : window ? SDL_GetWindowPixelFormat(window)
                                   : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
        SDL_BYTESPERPIXEL(target) == 4 && !SDL_ISPIXELFORMAT_ALPHA(target))
      opaqueCopy = SDL_ConvertSurfaceFormat(surface, target, 0);
  }
  // A see-through picture on the software renderer: a texture whose pixels
  // can be read, so its plain copies go through our own blend, which even
  // for a sprite's few thousand pixels costs a fraction of SDL's.
  const bool blendable =
      software_ && !opaqueCopy && surface->format && surface->format->format == SDL_PIXELFORMAT_ABGR8888;
  SDL_Texture* t = nullptr;
  if (blendable) {
    t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, surface->w,
                          surface->h);
    if (t && (SDL_MUSTLOCK(surface) ? SDL_LockSurface(surface) != 0 : false)) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
    if (t) {
      SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch);
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
  }
  if (opaqueCopy) {
    // Its pixels can be read (tile maps copy from it); on the software
    // renderer a texture is a surface either way, so nothing is kept twice.
    t = SDL_CreateTexture(renderer_, opaqueCopy->format->format, SDL_TEXTUREACCESS_STREAMING, opaqueCopy->w,
                          opaqueCopy->h);
    if (t && SDL_UpdateTexture(t, nullptr, opaqueCopy->pixels, opaqueCopy->pitch) != 0) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
  }
  const bool streamed = blendable && t != nullptr;
  if (!t) t = SDL_CreateTextureFromSurface(renderer_, opaqueCopy ? opaqueCopy : surface);
  if (opaqueCopy) SDL_FreeSurface(opaqueCopy);
  if (!t) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "Could not make a texture for %s: %s", key.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto texture = std::make_shared<Texture>(t, surface->w, surface->h, key);
  texture->blendsInSoftware = streamed;
  if (software_ && !opaqueCopy && !streamed) texture->visibleArea = visibleAreaOf(surface);
  if (streamed && !(SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) {
    findVisibleRuns(surface, *texture);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  return texture;
}

std::shared_ptr<Texture> Renderer::solidTexture(int width, int height, Color color, const std::string& key) {
  width = std::max(1, width);
  height = std::max(1, height);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, color);
  auto t = textureFromSurface(s, key);
  SDL_FreeSurface(s);
  return t;
}

std::shared_ptr<Texture> Renderer::placeholderTexture(int width, int height, const std::string& key) {
  width = std::max(8, width);
  height = std::max(8, height);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int yy = 0; yy < height; ++yy)
    for (int xx = 0; xx < width; ++xx)
      px[yy * (s->pitch / 4) + xx] = (((xx / 8) + (yy / 8)) % 2) ? 0xFFFF00FFu : 0xFF000000u;
  auto t = textureFromSurface(s, key);
  SDL_FreeSurface(s);
  if (t) t->placeholder = true;
  return t;
}

bool Renderer::readPixels(int width, int height, void* argbPixels) {
  settleClear();
  if (frame_ && (width != logicalWidth_ || height != logicalHeight_)) {
    // Not the game area: the window as it would be shown.
    SDL_Surface* window = composeWindow();
    if (!window) return false;
    const int w = std::min(width, window->w), h = std::min(height, window->h);
    if (w <= 0 || h <= 0) return true;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return false;
    const bool ok = SDL_ConvertPixels(w, h, window->format->format, window->pixels, window->pitch,
                                      SDL_PIXELFORMAT_ARGB8888, argbPixels, width * 4) == 0;
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    return ok;
  }
  SDL_Rect r{0, 0, width, height};
  return SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, argbPixels, width * 4) == 0;
}

bool Renderer::savePng(const std::string& path, int width, int height) {
  // Only the letterboxed game area is read back; the bars around it are the
  // cleared black, so they start out that way here.
  std::vector<Uint32> pixels(static_cast<std::size_t>(width) * height, 0xFF000000u);
  if (!readPixels(width, height, pixels.data())) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
