/*
 * Wraps an inner stream with zlib raw deflate or inflate, chosen once by the mode given at
 * construction; the z_stream lives in a private State so zlib stays out of the header. In deflate
 * mode, writes compress through a fixed 64 KiB buffer onto the inner stream, and close() emits the
 * final block. In inflate mode, reads refill that buffer from the inner stream and inflate into
 * the caller's buffer. end() releases the zlib state and marks the stream closed, and every zlib
 * failure goes through fail(), which ends the stream before raising.
 */
#include "zor/util/zipstream.h"

#include <zlib.h>

#include <utility>

#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/util/records.h"

namespace zor::util {

struct ZipStream::State {
  z_stream z{};
};

namespace {

const char* const kSource = "util/zipstream";

std::unique_ptr<LogDataBase> zlibData(int code, const z_stream& z) {
  WString text = u"zlib " + StringConverter::toWString(static_cast<std::int32_t>(code));
  // zlib may leave msg null, in which case the text holds the numeric code alone.
  if (z.msg != nullptr) text += u": " + StringConverter::toWString(std::string(z.msg));
  return makeMarkedData(text);
}

}  // namespace

ZipStream::ZipStream(base::SmartPointer<base::StreamBase> inner, std::uint8_t mode)
    : inner_(std::move(inner)), state_(std::make_unique<State>()), buffer_(new std::uint8_t[bufferSize]), mode_(mode) {
  z_stream& z = state_->z;
  z.zalloc = Z_NULL;
  z.zfree = Z_NULL;
  z.opaque = Z_NULL;
  z.next_in = Z_NULL;
  z.avail_in = 0;
  // Negative window bits select raw deflate data with no zlib or gzip header; memory level 8 and
  // the default level and strategy are zlib's usual settings.
  int code = mode_ == modeDeflate ? deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
                                  : inflateInit2(&z, -MAX_WBITS);
  if (code != Z_OK) raise(MSG_ZipStreamError, FNC_ZipStream, CLS_ZipStream, kSource, 62, nullptr, zlibData(code, z));
  // open_ is set only once zlib has accepted the setup.
  open_ = true;
}

ZipStream::~ZipStream() {
  try {
    // close() may raise from the inner stream or from zlib; that is dropped here because a
    // destructor must not throw. end() is a no-op when close() has already run it.
    close();
  } catch (const Exception&) {
  }
  end();
}

void ZipStream::end() {
  // state_ is reset after the first call, so end() may be reached again from close(), fail() and
  // the destructor without freeing zlib's memory twice.
  if (state_ != nullptr) {
    if (mode_ == modeDeflate) {
      deflateEnd(&state_->z);
    } else {
      inflateEnd(&state_->z);
    }
    state_.reset();
  }
  open_ = false;
}

void ZipStream::fail(int code, const FunctionRecord& function, std::int32_t line) {
  // The message is taken before end(), which frees the z_stream whose msg it reads.
  std::unique_ptr<LogDataBase> data = zlibData(code, state_->z);
  end();
  // Z_BUF_ERROR also stands for input that ran out in read, so a truncated archive is reported as
  // corrupt rather than as a stream error.
  bool corrupt = code == Z_DATA_ERROR || code == Z_NEED_DICT || code == Z_BUF_ERROR;
  raise(corrupt ? MSG_CorruptZipFile : MSG_ZipStreamError, function, CLS_ZipStream, kSource, line, nullptr,
        std::move(data));
}

void ZipStream::setPosition(std::uint32_t) {
  raise(MSG_CanNotChangePosition, FNC_setPosition, CLS_ZipStream, kSource, 105);
}

std::uint32_t ZipStream::read(std::uint8_t* buffer, std::uint32_t count) {
  // A count of 0 returns at once, before zlib is touched.
  if (mode_ != modeInflate || !open_ || count == 0) return 0;
  z_stream& z = state_->z;
  z.next_out = buffer;
  z.avail_out = count;
  while (z.avail_out > 0) {
    if (z.avail_in == 0) {
      // The input buffer is refilled only when empty. compressedCount_ counts every byte taken
      // from the inner stream, including any that lie past the end of the deflate data.
      std::uint32_t got = inner_->read(buffer_.get(), bufferSize);
      if (got == 0) fail(Z_BUF_ERROR, FNC_read, 134);  // the data end before the deflate end marker
      compressedCount_ += got;
      z.next_in = buffer_.get();
      z.avail_in = got;
    }
    // Z_OK means progress was made, and the loop keeps going until the caller's buffer is full.
    int code = inflate(&z, Z_SYNC_FLUSH);
    if (code == Z_OK) continue;
    if (code == Z_STREAM_END) {
      // With count 100 and 40 bytes of room left at the end marker, 60 bytes are returned; end()
      // then closes the stream, so later reads give 0.
      std::uint32_t produced = count - z.avail_out;
      end();
      uncompressedCount_ += produced;
      return produced;
    }
    fail(code, FNC_read, 154);
  }
  uncompressedCount_ += count;
  return count;
}

void ZipStream::write(const std::uint8_t* bytes, std::uint32_t count) {
  if (mode_ != modeDeflate || !open_) raise(MSG_ZipStreamError, FNC_write, CLS_ZipStream, kSource, 163);
  if (count == 0) return;
  z_stream& z = state_->z;
  z.next_in = const_cast<Bytef*>(bytes);
  z.avail_in = count;
  do {
    z.next_out = buffer_.get();
    z.avail_out = bufferSize;
    // Z_NO_FLUSH lets zlib hold output back; whatever it does produce is written to the inner
    // stream each round.
    int code = deflate(&z, Z_NO_FLUSH);
    if (code != Z_OK) fail(code, FNC_write, 172);
    std::uint32_t produced = bufferSize - z.avail_out;
    if (produced > 0) {
      inner_->write(buffer_.get(), produced);
      compressedCount_ += produced;
    }
  } while (z.avail_out == 0 || z.avail_in > 0);
  uncompressedCount_ += count;
}

void ZipStream::close() {
  if (!open_) return;
  if (mode_ == modeDeflate) {
    z_stream& z = state_->z;
    z.next_in = Z_NULL;
    z.avail_in = 0;
    try {
      for (;;) {
        z.next_out = buffer_.get();
        z.avail_out = bufferSize;
        // Z_FINISH is repeated until Z_STREAM_END, writing the buffer out each round, because the
        // remaining data may exceed one buffer.
        int code = deflate(&z, Z_FINISH);
        if (code != Z_OK && code != Z_STREAM_END) fail(code, FNC_close, 196);
        std::uint32_t produced = bufferSize - z.avail_out;
        if (produced > 0) {
          inner_->write(buffer_.get(), produced);
          compressedCount_ += produced;
        }
        if (code == Z_STREAM_END) break;
      }
    } catch (...) {
      // An exception from the inner stream's write still ends the zlib state before it propagates.
      end();
      throw;
    }
  }
  end();
}

}  // namespace zor::util
