// Video encoding through libavcodec, libswscale and libavformat into a file the caller opened.
#include "devices/capture/native/video_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "base/file_writes.h"
#include "devices/capture/native/png_file.h"

namespace {
// Encodes pictures through FFmpeg into a descriptor the caller owns. open() builds a VideoEncoding
// step by step and writes the container's header. Each write() then fills the one reused frame, by
// row copy or by scaling, sends it to the encoder and drains finished packets into the container,
// whose bytes reach the descriptor through writeBytes() and seekTo(). finish() flushes the encoder
// and writes the trailer. Both share the failed flag: once it is set they return false and leave
// the reason as it was.
constexpr int ioBufferBytes = 1 << 16;

std::string errorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// The libraries' own errors go to standard error, marked as the program's; their
// notes and statistics are dropped.
void onLibraryMessage(void* object, int level, const char* format, va_list args) {
  // Larger levels are less severe, so errors and worse pass.
  if (level > AV_LOG_ERROR) return;
  static std::mutex lineMutex;
  // FFmpeg may log from several threads at once; the lock guards printPrefix, which carries over
  // from one call to the next.
  std::lock_guard lock(lineMutex);
  static int printPrefix = 1;
  char line[512];
  av_log_format_line2(object, level, format, args, line, sizeof line, &printPrefix);
  const std::size_t length = std::strlen(line);
  // An empty line has no last character for the newline test below.
  if (length == 0) return;
  std::fprintf(stderr, "quorvane: %s%s", line, line[length - 1] == '\n' ? "" : "\n");
}

// One core for the frame loop; the encoder's threads share the rest.
int encoderThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  // Eight cores give seven threads; one or two cores, or the 0 that means the count is unknown,
  // give one.
  return cores > 2 ? static_cast<int>(cores - 1) : 1;
}

struct KindSettings {
  const char* encoder;
  const char* container;
  // Also decides how write() moves pixels: 0RGB32 rows are copied, another format goes through a
  // scaler.
  AVPixelFormat pixelFormat;
};

KindSettings settingsOf(VideoKind kind) {
  switch (kind) {
    case VideoKind::lossless:
      // 0x00RRGGBB words in the machine's byte order: the pictures as they are.
      return {"ffv1", "matroska", AV_PIX_FMT_0RGB32};
    case VideoKind::shared:
      return {"libx264", "mp4", AV_PIX_FMT_YUV420P};
    default:
      return {"libvpx-vp9", "webm", AV_PIX_FMT_YUV420P};
  }
}

void setEncoderOptions(VideoKind kind, AVDictionary** options) {
  switch (kind) {
    case VideoKind::lossless:
      // Version 3 with the range coder: slices coded side by side, each with a CRC.
      av_dict_set(options, "level", "3", 0);
      av_dict_set(options, "coder", "range_def", 0);
      av_dict_set(options, "slices", "4", 0);
      av_dict_set(options, "slicecrc", "1", 0);
      break;
    case VideoKind::shared:
      av_dict_set(options, "preset", "medium", 0);
      // Constant quality rather than a target bit rate; a lower number means better quality and a
      // larger file.
      av_dict_set(options, "crf", "22", 0);
      break;
    case VideoKind::web:
      av_dict_set(options, "deadline", "good", 0);
      av_dict_set(options, "cpu-used", "5", 0);
      av_dict_set(options, "crf", "32", 0);
      av_dict_set(options, "row-mt", "1", 0);
      // The value is a base-two logarithm: 1 asks for two columns, which threads can code side by
      // side.
      av_dict_set(options, "tile-columns", "1", 0);
      break;
  }
}
}  // namespace

// The state and library handles of one video. The handles start null and their free calls accept
// null, so open() may return at any step and the destructor releases what was made so far. The
// descriptor stays the caller's and is not closed here.
struct VideoEncoding {
  VideoKind kind = VideoKind::lossless;
  int width = 0, height = 0;  // of the pictures
  int fd = -1;
  int writeErrno = 0;  // the last failed write's errno
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  std::int64_t nextFrame = 0;
  bool failed = false;

  ~VideoEncoding() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_free_context(format);  // the context's own streams; io stays ours
    // Freed through the context, since the library may have replaced the buffer open() allocated.
    if (io != nullptr) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  // Returns the full count or a negative error. The errno is kept so that reason() can name the
  // cause even when a later library call reports the failure.
  static int writeBytes(void* opaque, std::uint8_t* bytes, int count) {
    auto* self = static_cast<VideoEncoding*>(opaque);
    if (writeAll(self->fd, reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)))
      return count;
    self->writeErrno = errno;
    return AVERROR(self->writeErrno);
  }

  // Matroska and MP4 go back to fill in sizes and offsets, so the descriptor must be seekable. An
  // AVSEEK_SIZE request is a question, answered with the file's length without moving the
  // position.
  static std::int64_t seekTo(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<VideoEncoding*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0) {
      struct stat status;
      return fstat(self->fd, &status) == 0 ? status.st_size : AVERROR(errno);
    }
    // AVSEEK_FORCE is FFmpeg's own flag, unknown to lseek, so it is masked out.
    const off_t at = lseek(self->fd, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
  }

  // A library call's failure as the reason: the write's own errno when the bytes did not land.
  std::string reason(int error) const {
    return writeErrno != 0 ? std::strerror(writeErrno) : errorText(error);
  }

  // Hands every packet the encoder has ready to the container.
  bool drain(std::string& why) {
    for (;;) {
      // A frame may yield no packet or several, as the encoder can hold frames back. EAGAIN means
      // it wants more input, AVERROR_EOF that a flush has emptied it; both end the loop as
      // success.
      const int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) {
        why = "encoding failed: " + errorText(got);
        return false;
      }
      // Encoder time counts frames, container time its own units: in Matroska's milliseconds,
      // frame 70 is 70 * 1000 / 70086 s, so 999.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Takes over the packet's data and leaves the packet blank for the next round.
      const int written = av_interleaved_write_frame(format, packet);
      if (written < 0) {
        why = reason(written);
        return false;
      }
    }
  }
};

// A 320x200 picture stays 320x200 when lossless and becomes 640x400 otherwise; doubling also gives
// the even sizes that 4:2:0 chroma needs.
int videoScale(VideoKind kind) { return kind == VideoKind::lossless ? 1 : 2; }

VideoFile::VideoFile(std::unique_ptr<VideoEncoding> encoding) : encoding_(std::move(encoding)) {}
// Defined here, where VideoEncoding is a complete type; the header only declares it.
VideoFile::~VideoFile() = default;

std::unique_ptr<VideoFile> VideoFile::open(int fd, VideoKind kind, int width, int height,
                                           std::string& why) {
  static std::once_flag logging;
  // The log callback is shared by the whole process, so it is set once.
  std::call_once(logging, [] { av_log_set_callback(onLibraryMessage); });

  auto e = std::make_unique<VideoEncoding>();
  e->kind = kind;
  e->width = width;
  e->height = height;
  e->fd = fd;
  const KindSettings settings = settingsOf(kind);
  const AVCodec* encoder = avcodec_find_encoder_by_name(settings.encoder);
  if (encoder == nullptr) {
    why = std::string("this build of libavcodec has no ") + settings.encoder + " encoder";
    return nullptr;
  }
  // The container is named outright because no file name is passed to guess it from.
  int result = avformat_alloc_output_context2(&e->format, nullptr, settings.container, nullptr);
  if (result < 0) {
    why = errorText(result);
    return nullptr;
  }
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(ioBufferBytes));
  // The callbacks get the encoding's address, which stays the same when the unique_ptr is moved
  // into the VideoFile.
  e->io = buffer == nullptr ? nullptr
                            : avio_alloc_context(buffer, ioBufferBytes, 1, e.get(), nullptr,
                                                 VideoEncoding::writeBytes, VideoEncoding::seekTo);
  // Without a context nothing owns the buffer yet, so it is freed here; av_free accepts null.
  if (e->io == nullptr) {
    av_free(buffer);
    why = errorText(AVERROR(ENOMEM));
    return nullptr;
  }
  e->format->pb = e->io;

  const int scale = videoScale(kind);
  e->codec = avcodec_alloc_context3(encoder);
  e->stream = avformat_new_stream(e->format, nullptr);
  e->frame = av_frame_alloc();
  e->packet = av_packet_alloc();
  if (e->codec == nullptr || e->stream == nullptr || e->frame == nullptr || e->packet == nullptr) {
    why = errorText(AVERROR(ENOMEM));
    return nullptr;
  }
  AVCodecContext& c = *e->codec;
  c.width = width * scale;
  c.height = height * scale;
  c.pix_fmt = settings.pixelFormat;
  // One tick is one frame, 1000/70086 s or about 14.27 ms, so write() can number frames 0, 1, 2.
  c.time_base = AVRational{videoRateDenominator, videoRateNumerator};
  c.framerate = AVRational{videoRateNumerator, videoRateDenominator};
  // The pHYs chunk's pixels per unit, x:y, make the pixel's width:height y:x.
  unsigned perUnitX = 1, perUnitY = 1;
  pixelsPerUnitAt4To3(width, height, perUnitX, perUnitY);
  c.sample_aspect_ratio = AVRational{static_cast<int>(perUnitY), static_cast<int>(perUnitX)};
  c.thread_count = encoderThreads();
  if (settings.pixelFormat == AV_PIX_FMT_YUV420P) {
    // swscale's conversion: BT.601 in the video range, sRGB colours; each chroma sample
    // covers one scaled-up pixel exactly, so it sits at the centre of its four.
    c.colorspace = AVCOL_SPC_SMPTE170M;
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_IEC61966_2_1;
    c.color_range = AVCOL_RANGE_MPEG;
    c.chroma_sample_location = AVCHROMA_LOC_CENTER;
  }
  // Such containers keep the codec's headers in their own header, not in the packets; the encoder
  // must know before it is opened.
  if ((e->format->oformat->flags & AVFMT_GLOBALHEADER) != 0) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  setEncoderOptions(kind, &options);
  result = avcodec_open2(&c, encoder, &options);
  // avcodec_open2 leaves the options it did not use in the dictionary, which is still ours to
  // free.
  av_dict_free(&options);
  if (result < 0) {
    why = std::string("cannot start the ") + settings.encoder + " encoder: " + errorText(result);
    return nullptr;
  }
  // Only a request: avformat_write_header may pick another time base, so drain() reads the
  // stream's value each time.
  e->stream->time_base = c.time_base;
  e->stream->avg_frame_rate = c.framerate;
  e->stream->sample_aspect_ratio = c.sample_aspect_ratio;
  // Copied after the encoder is opened, because opening it fills in the codec headers the
  // container needs.
  result = avcodec_parameters_from_context(e->stream->codecpar, &c);
  if (result < 0) {
    why = errorText(result);
    return nullptr;
  }

  e->frame->format = c.pix_fmt;
  e->frame->width = c.width;
  e->frame->height = c.height;
  e->frame->sample_aspect_ratio = c.sample_aspect_ratio;
  // Allocates by the format and size set just above, so those come first.
  result = av_frame_get_buffer(e->frame, 0);
  if (result < 0) {
    why = errorText(result);
    return nullptr;
  }
  if (settings.pixelFormat != AV_PIX_FMT_0RGB32) {
    e->scaler = sws_getContext(width, height, AV_PIX_FMT_0RGB32, c.width, c.height, c.pix_fmt,
                               SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (e->scaler == nullptr) {
      why = "cannot convert the pictures for the encoder";
      return nullptr;
    }
  }
  result = avformat_write_header(e->format, nullptr);
  if (result < 0) {
    why = e->reason(result);
    return nullptr;
  }
  return std::unique_ptr<VideoFile>(new VideoFile(std::move(e)));
}

bool VideoFile::write(const Picture& picture, std::string& why) {
  VideoEncoding& e = *encoding_;
  if (e.failed) return false;
  // Set before the work so that each early return below leaves the video failed; the end of the
  // function clears it.
  e.failed = true;  // until this frame is handed over
  if (picture.width != e.width || picture.height != e.height) {
    why = "the picture changed size from " + std::to_string(e.width) + "x" +
          std::to_string(e.height) + " to " + std::to_string(picture.width) + "x" +
          std::to_string(picture.height);
    return false;
  }
  // The encoder may still hold the last frame's buffer; this gives the frame a buffer of its own
  // before it is overwritten.
  int result = av_frame_make_writable(e.frame);
  if (result < 0) {
    why = errorText(result);
    return false;
  }
  const auto* source = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
  const int sourceStride = picture.width * 4;
  if (e.scaler == nullptr) {
    // Copied row by row because the frame's rows may be padded: 320 pixels take 1280 bytes, but
    // linesize can be larger.
    for (int y = 0; y < picture.height; ++y) {
      std::memcpy(e.frame->data[0] + static_cast<std::ptrdiff_t>(y) * e.frame->linesize[0],
                  source + static_cast<std::ptrdiff_t>(y) * sourceStride,
                  static_cast<std::size_t>(sourceStride));
    }
  } else {
    sws_scale(e.scaler, &source, &sourceStride, 0, picture.height, e.frame->data,
              e.frame->linesize);
  }
  e.frame->pts = e.nextFrame++;
  result = avcodec_send_frame(e.codec, e.frame);
  if (result < 0) {
    why = "encoding failed: " + errorText(result);
    return false;
  }
  if (!e.drain(why)) return false;
  e.failed = false;
  return true;
}

bool VideoFile::finish(std::string& why) {
  VideoEncoding& e = *encoding_;
  if (e.failed) return false;
  // Stays set on success too, so a later write() or a second finish() returns false.
  e.failed = true;
  // A null frame tells the encoder that no more input comes, so the drain below gets the packets
  // it held back.
  const int flushed = avcodec_send_frame(e.codec, nullptr);
  if (flushed < 0) {
    why = "encoding failed: " + errorText(flushed);
    return false;
  }
  if (!e.drain(why)) return false;
  const int ended = av_write_trailer(e.format);
  // Writes are buffered, so an error may show up only once the last bytes are pushed out; hence
  // the check of io->error as well as the trailer's result.
  avio_flush(e.io);
  if (ended < 0 || e.io->error < 0) {
    why = e.reason(ended < 0 ? ended : e.io->error);
    return false;
  }
  return true;
}
