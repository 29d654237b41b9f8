/*
 * Encodes two float channels into a complete Ogg Vorbis byte stream in memory with libvorbis
 * quality-based VBR. The header packets are flushed to their own pages first. Audio then goes in
 * 4096-sample chunks through the analysis, bitrate and page stages, and the stream is flushed at
 * the end. An empty vector means encoder setup failed.
 */
#include "tools/assetgen/ogg_encoder.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace assetgen {

std::vector<unsigned char> encodeOggVorbis(const std::vector<float>& left, const std::vector<float>& right,
                                           int rate, float quality) {
  std::vector<unsigned char> out;
  // A finished page is its header bytes followed by its body bytes, appended in stream order.
  auto put = [&out](const ogg_page& pg) {
    out.insert(out.end(), pg.header, pg.header + pg.header_len);
    out.insert(out.end(), pg.body, pg.body + pg.body_len);
  };
  vorbis_info vi;
  vorbis_info_init(&vi);
  // On failure only vi exists yet, so only vi is cleared before returning empty.
  if (vorbis_encode_init_vbr(&vi, 2, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return {};
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "assetgen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x506F6269);  // fixed serial number: the same bytes every build
  ogg_packet h, hc, hcode;
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  ogg_page pg;
  while (ogg_stream_flush(&os, &pg)) put(pg);

  const size_t chunk = 4096;
  // Samples past the end of the shorter channel are dropped.
  size_t n = std::min(left.size(), right.size());
  ogg_packet op;
  for (size_t pos = 0;; pos += chunk) {
    // Once pos reaches n, count becomes 0: n = 5000 gives passes of 4096, 904, then 0.
    size_t count = pos < n ? std::min(chunk, n - pos) : 0;
    if (count > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(count));
      std::copy(left.begin() + pos, left.begin() + pos + count, buf[0]);
      std::copy(right.begin() + pos, right.begin() + pos + count, buf[1]);
    }
    // Writing 0 samples marks end of stream, so the last pass drains the final blocks before the
    // break.
    vorbis_analysis_wrote(&vd, static_cast<int>(count));
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      // No packet is taken here; packets come out through vorbis_bitrate_flushpacket below.
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &pg)) put(pg);
      }
    }
    if (count == 0) break;
  }
  while (ogg_stream_flush(&os, &pg)) put(pg);
  // Clears run in the reverse order of setup.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace assetgen
