/*
 * Encodes RGBA frames into a video file through FFmpeg. open picks the codec, builds the whole
 * chain of container, encoder, frame and colour converter, and writes the header; addFrame
 * converts one picture, sends it to the encoder and writes whatever packets come out; finish
 * flushes the encoder and writes the trailer. The FFmpeg objects live in Impl, whose destructor
 * releases them, so dropping impl_ is how a clip is closed, finished or not.
 */
#include "platform/video/clip_writer.h"

#include <filesystem>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace sb {

namespace {
std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}
}  // namespace

struct ClipWriter::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int width = 0, height = 0;
    int64_t pts = 0;

    ~Impl() { close(); }

    // Copes with a half-built clip, since open can give up at several points: the FFmpeg free
    // functions used here accept null, and `format` is checked because its fields are read. The
    // file is closed before the context that holds its handle is freed.
    void close() {
        sws_freeContext(scaler);
        scaler = nullptr;
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (format) {
            if (!(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
        // The stream belongs to `format` and went with it, so the pointer is only cleared.
        stream = nullptr;
    }

    // Hands every packet the encoder has ready to the file.
    bool drain(std::string& error) {
        for (;;) {
            int r = avcodec_receive_packet(encoder, packet);
            // EAGAIN means that the encoder wants more frames before it gives another packet, EOF
            // that it is fully flushed. Both are a normal end, so a frame may well produce no
            // packet at once.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) {
                error = "the video encoder failed: " + avError(r);
                return false;
            }
            // Each frame lasts one tick: without it the muxer trims the last frame away.
            if (packet->duration == 0) packet->duration = 1;
            // The encoder counts in frames, but the muxer may choose a finer unit when the header
            // is written. If that is 1/15360 s, frame 30 of a 30 fps clip moves from tick 30 to
            // tick 15360.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            r = av_interleaved_write_frame(format, packet);
            if (r < 0) {
                error = "cannot write the clip: " + avError(r);
                return false;
            }
        }
    }
};

// Defined here and not in the header because unique_ptr needs the complete Impl to destroy it.
ClipWriter::ClipWriter() = default;
ClipWriter::~ClipWriter() = default;

bool ClipWriter::isOpen() const {
    return impl_ && impl_->format;
}

bool ClipWriter::open(const std::string& file, int width, int height, int fps, std::string& error) {
    // A clip still open is dropped without a flush or trailer; call finish first to keep it.
    impl_.reset();
    frames_ = 0;
    if (fps < kMinFps || fps > kMaxFps) {
        error = "the clip's frame rate must be " + std::to_string(kMinFps) + ".." +
                std::to_string(kMaxFps) + ", not " + std::to_string(fps);
        return false;
    }
    // Clearing the lowest bit rounds down to even, 1081 to 1080, as 4:2:0 colour halves both
    // sides. It comes before the range check, so 4097 passes as 4096.
    width &= ~1;
    height &= ~1;
    if (width < kMinSide || height < kMinSide || width > kMaxSide || height > kMaxSide) {
        error = "the clip's size must be " + std::to_string(kMinSide) + ".." +
                std::to_string(kMaxSide) + " pixels a side, not " + std::to_string(width) + "x" +
                std::to_string(height);
        return false;
    }
    // The encoders' own statistics are not the game's log.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    std::filesystem::path path(file);
    path.replace_extension(codec ? ".mp4" : ".webm");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_VP9);
    if (!codec) {
        error = "this FFmpeg has neither an H.264 nor a VP9 encoder";
        return false;
    }
    file_ = path.string();
    // Built in a local and moved into impl_ only at the very end: an early return releases
    // everything made so far, and isOpen stays false.
    auto impl = std::make_unique<Impl>();
    Impl& m = *impl;
    m.width = width;
    m.height = height;
    // The container is guessed from the file name, which is why the extension was set to suit the
    // codec beforehand.
    int r = avformat_alloc_output_context2(&m.format, nullptr, nullptr, file_.c_str());
    if (r < 0 || !m.format) {
        error = "cannot make a clip file " + file_ + ": " + avError(r);
        return false;
    }
    m.stream = avformat_new_stream(m.format, nullptr);
    m.encoder = avcodec_alloc_context3(codec);
    m.frame = av_frame_alloc();
    m.packet = av_packet_alloc();
    if (!m.stream || !m.encoder || !m.frame || !m.packet) {
        error = "out of memory for the clip";
        return false;
    }
    m.encoder->width = width;
    m.encoder->height = height;
    m.encoder->time_base = {1, fps};
    m.encoder->framerate = {fps, 1};
    m.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most one second between key frames.
    m.encoder->gop_size = fps;
    if (codec->id == AV_CODEC_ID_H264) {
        // Fast enough to encode as the replay plays on a phone-class core, and plays anywhere.
        av_opt_set(m.encoder->priv_data, "preset", "veryfast", 0);
        av_opt_set(m.encoder->priv_data, "crf", "23", 0);
        av_opt_set(m.encoder->priv_data, "profile", "high", 0);
    } else {
        m.encoder->bit_rate = 4'000'000;
        av_opt_set(m.encoder->priv_data, "deadline", "realtime", 0);
        av_opt_set(m.encoder->priv_data, "cpu-used", "8", 0);
    }
    // Such containers keep the codec's setup data in the file header and not in the stream; the
    // flag must be set before the encoder is opened.
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER)
        m.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((r = avcodec_open2(m.encoder, codec, nullptr)) < 0) {
        error = "cannot start the video encoder: " + avError(r);
        return false;
    }
    // Copied after the encoder is opened, since opening it fills in the setup data that the header
    // needs.
    avcodec_parameters_from_context(m.stream->codecpar, m.encoder);
    m.stream->time_base = m.encoder->time_base;
    if ((r = avio_open(&m.format->pb, file_.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = "cannot write " + file_ + ": " + avError(r);
        return false;
    }
    if ((r = avformat_write_header(m.format, nullptr)) < 0) {
        error = "cannot write the clip's header: " + avError(r);
        return false;
    }
    m.frame->format = m.encoder->pix_fmt;
    m.frame->width = width;
    m.frame->height = height;
    if ((r = av_frame_get_buffer(m.frame, 0)) < 0) {
        error = "out of memory for the clip's frame: " + avError(r);
        return false;
    }
    m.scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m.scaler) {
        error = "cannot convert frames for the clip";
        return false;
    }
    impl_ = std::move(impl);
    return true;
}

bool ClipWriter::addFrame(const uint8_t* rgba, int width, int height, std::string& error) {
    if (!isOpen()) {
        error = "no clip is open";
        return false;
    }
    Impl& m = *impl_;
    // A larger picture is accepted and cut to its top left part. This is how odd sizes work: a
    // frame 1081 wide has rows of 4324 bytes, of which the first 1080 pixels are used.
    if (!rgba || width < m.width || height < m.height) {
        error = "a frame of " + std::to_string(width) + "x" + std::to_string(height) +
                " does not fill the clip's " + std::to_string(m.width) + "x" +
                std::to_string(m.height);
        return false;
    }
    // The encoder may still hold the previous picture's buffer; this gives the frame a fresh one
    // in that case, so the conversion can't overwrite a picture waiting to be encoded.
    int r = av_frame_make_writable(m.frame);
    if (r < 0) {
        error = "the clip's frame is busy: " + avError(r);
        return false;
    }
    const uint8_t* src[1] = {rgba};
    int stride[1] = {width * 4};
    sws_scale(m.scaler, src, stride, 0, m.height, m.frame->data, m.frame->linesize);
    m.frame->pts = m.pts++;
    if ((r = avcodec_send_frame(m.encoder, m.frame)) < 0) {
        error = "the video encoder refused a frame: " + avError(r);
        return false;
    }
    if (!m.drain(error)) return false;
    ++frames_;
    return true;
}

bool ClipWriter::finish(std::string& error) {
    if (!isOpen()) {
        error = "no clip is open";
        return false;
    }
    Impl& m = *impl_;
    // A null frame tells the encoder that no more will come; drain then collects the packets it
    // held back.
    int r = avcodec_send_frame(m.encoder, nullptr);
    bool ok = r >= 0 && m.drain(error);
    if (r < 0) error = "the video encoder did not finish: " + avError(r);
    if (ok && (r = av_write_trailer(m.format)) < 0) {
        error = "cannot finish " + file_ + ": " + avError(r);
        ok = false;
    }
    // Closes the file on failure too, so a failed finish can't be tried again. It has to follow
    // the trailer, which still needs the open file.
    impl_.reset();
    return ok;
}

}  // namespace sb
