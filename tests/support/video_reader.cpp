// Video decoding for tests: demux, decode, convert each frame to 0x00RRGGBB words.
#include "support/video_reader.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {
// Decodes a video file into RGB frames held in memory. readVideo opens the file, picks one video
// stream and feeds its packets to the decoder, and after each packet takeFrames collects the
// pictures that are ready and converts them. Both work on one Decoding, which owns the library
// objects, and on failure both put the reason in why. A last call after the end of the file
// collects what the decoder still held back.
std::string errorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

struct Decoding {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* converter = nullptr;
  // Runs on every return from readVideo, early ones included. The free functions accept null
  // pointers, so it does not matter how far the opening got.
  ~Decoding() {
    sws_freeContext(converter);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

bool takeFrames(Decoding& d, DecodedVideo& video, std::string& why) {
  for (;;) {
    const int got = avcodec_receive_frame(d.codec, d.frame);
    // Neither code is an error: EAGAIN means the decoder wants another packet, and AVERROR_EOF
    // that it has been flushed and is empty.
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) {
      why = "decoding: " + errorText(got);
      return false;
    }
    const auto format = static_cast<AVPixelFormat>(d.frame->format);
    // Point sampling converts each chroma sample for exactly the pixels it covers.
    d.converter = sws_getCachedContext(d.converter, d.frame->width, d.frame->height, format,
                                       d.frame->width, d.frame->height, AV_PIX_FMT_0RGB32,
                                       SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                       nullptr, nullptr);
    if (d.converter == nullptr) {
      why = "no conversion to RGB";
      return false;
    }
    VideoFrameRgb out;
    out.pts = d.frame->best_effort_timestamp;
    // The cast makes the multiplication run in size_t, so a large frame does not overflow int.
    out.pixels.resize(static_cast<std::size_t>(d.frame->width) * d.frame->height);
    std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.pixels.data())};
    // A stride counts bytes, not pixels: a frame 320 wide has rows of 1280 bytes with no padding
    // between them.
    const int strides[1] = {d.frame->width * 4};
    sws_scale(d.converter, d.frame->data, d.frame->linesize, 0, d.frame->height, planes, strides);
    video.frames.push_back(std::move(out));
    av_frame_unref(d.frame);
  }
}
}  // namespace

std::optional<DecodedVideo> readVideo(const std::string& path, std::string& why) {
  Decoding d;
  int result = avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
  if (result < 0 || avformat_find_stream_info(d.format, nullptr) < 0) {
    why = "cannot open " + path + ": " + errorText(result);
    return std::nullopt;
  }
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || decoder == nullptr) {
    why = "no video stream in " + path;
    return std::nullopt;
  }
  const AVStream* stream = d.format->streams[index];
  d.codec = avcodec_alloc_context3(decoder);
  if (d.codec == nullptr || avcodec_parameters_to_context(d.codec, stream->codecpar) < 0 ||
      avcodec_open2(d.codec, decoder, nullptr) < 0) {
    why = "cannot start the decoder";
    return std::nullopt;
  }
  DecodedVideo video;
  video.container = d.format->iformat->name;
  video.codec = decoder->name;
  video.width = stream->codecpar->width;
  video.height = stream->codecpar->height;
  video.timeBaseNum = stream->time_base.num;
  video.timeBaseDen = stream->time_base.den;
  video.frameRateNum = stream->avg_frame_rate.num;
  video.frameRateDen = stream->avg_frame_rate.den;
  const AVRational aspect =
      av_guess_sample_aspect_ratio(d.format, d.format->streams[index], nullptr);
  video.aspectNum = aspect.num;
  video.aspectDen = aspect.den;
  while ((result = av_read_frame(d.format, d.packet)) >= 0) {
    // The decoder can accept this packet because takeFrames emptied it after the one before.
    // Packets of other streams are skipped.
    if (d.packet->stream_index == index) result = avcodec_send_packet(d.codec, d.packet);
    // Released before the result is checked, so the failure path needs no release of its own and
    // the packet is blank for the next read.
    av_packet_unref(d.packet);
    if (result < 0) {
      why = "decoding: " + errorText(result);
      return std::nullopt;
    }
    if (!takeFrames(d, video, why)) return std::nullopt;
  }
  // A null packet starts the flush. Without it, frames the decoder delays for reordering would be
  // missing from the end.
  avcodec_send_packet(d.codec, nullptr);
  if (!takeFrames(d, video, why)) return std::nullopt;
  // Being stable, the sort leaves frames with equal timestamps in the order the decoder gave them.
  std::stable_sort(video.frames.begin(), video.frames.end(),
                   [](const VideoFrameRgb& a, const VideoFrameRgb& b) { return a.pts < b.pts; });
  return video;
}
