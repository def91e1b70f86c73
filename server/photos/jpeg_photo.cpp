#include "server/photos/jpeg_photo.hpp"

// jpeglib.h needs FILE and size_t declared before it.
#include <time.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "server/protocol/request_error.hpp"

namespace orchard::server {
namespace {

constexpr int kStoredQuality = 85;

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to the setjmp of the
// function that started the work. All state those functions touch after setjmp lives in this struct, so no
// local variable can be clobbered by the jump.
struct JpegJob {
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  jpeg_decompress_struct decoder{};
  jpeg_progress_mgr progress{};
  int maxScans = 0;
  std::chrono::nanoseconds cpuDeadline{};
  const std::atomic<bool>* abandon = nullptr;
  bool abandoned = false;
  jpeg_compress_struct encoder{};
  std::vector<unsigned char> pixels;
  std::vector<jpeg_scan_info> scanScript;  // empty: baseline
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  int width = 0;
  int height = 0;
  int components = 0;
  J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
};

[[noreturn]] void JumpOnError(j_common_ptr common) {
  auto* job = reinterpret_cast<JpegJob*>(common->client_data);
  (*common->err->format_message)(common, job->message);
  std::longjmp(job->jump, 1);
}

// Warnings (corrupt data, a premature end) count as errors: a damaged picture is refused, not patched.
void FailOnWarning(j_common_ptr common, int level) {
  if (level < 0) JumpOnError(common);
}

std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Called by the decoder at every row of every pass, scans included: the place to stop a decode whose
// work, not its size, is out of bounds.
void WatchDecode(j_common_ptr common) {
  auto* job = reinterpret_cast<JpegJob*>(common->client_data);
  if (job->abandon != nullptr && job->abandon->load(std::memory_order_relaxed)) {
    job->abandoned = true;
    std::snprintf(job->message, sizeof job->message, "decode abandoned: the server is stopping");
    std::longjmp(job->jump, 1);
  }
  if (job->decoder.input_scan_number > job->maxScans) {
    std::snprintf(job->message, sizeof job->message, "more than %d scans", job->maxScans);
    std::longjmp(job->jump, 1);
  }
  if (ThreadCpuTime() > job->cpuDeadline) {
    std::snprintf(job->message, sizeof job->message, "decoding took over its CPU budget");
    std::longjmp(job->jump, 1);
  }
}

void SetUpErrors(JpegJob& job, j_common_ptr common) {
  common->err = jpeg_std_error(&job.errors);
  job.errors.error_exit = JumpOnError;
  job.errors.emit_message = FailOnWarning;
  common->client_data = &job;
}

// Returns an empty string when the picture is fine, else what was wrong. Reads the header and checks the
// limits before any pixel is decoded.
std::string Decode(JpegJob& job, std::string_view bytes, const PhotoLimits& limits) {
  SetUpErrors(job, reinterpret_cast<j_common_ptr>(&job.decoder));
  if (setjmp(job.jump) != 0) {
    jpeg_destroy_decompress(&job.decoder);
    return job.message;
  }
  jpeg_create_decompress(&job.decoder);
  job.progress.progress_monitor = WatchDecode;
  job.decoder.progress = &job.progress;
  jpeg_mem_src(&job.decoder, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&job.decoder, TRUE);
  job.width = static_cast<int>(job.decoder.image_width);
  job.height = static_cast<int>(job.decoder.image_height);
  if (job.width > limits.maxSide || job.height > limits.maxSide ||
      static_cast<long>(job.width) * job.height > limits.maxPixels) {
    jpeg_destroy_decompress(&job.decoder);
    return "picture of " + std::to_string(job.width) + "x" + std::to_string(job.height) +
           " pixels is over the limit of " + std::to_string(limits.maxSide) + " a side and " +
           std::to_string(limits.maxPixels) + " pixels";
  }
  if (job.decoder.jpeg_color_space == JCS_GRAYSCALE) {
    job.decoder.out_color_space = JCS_GRAYSCALE;
  } else if (job.decoder.jpeg_color_space == JCS_YCbCr || job.decoder.jpeg_color_space == JCS_RGB) {
    job.decoder.out_color_space = JCS_RGB;
  } else {
    jpeg_destroy_decompress(&job.decoder);
    return "colour space is neither grey nor RGB";
  }
  jpeg_start_decompress(&job.decoder);
  job.components = job.decoder.output_components;
  job.colorSpace = job.decoder.out_color_space;
  job.pixels.resize(static_cast<std::size_t>(job.width) * job.height * job.components);
  while (job.decoder.output_scanline < job.decoder.output_height) {
    JSAMPROW row = job.pixels.data() + static_cast<std::size_t>(job.decoder.output_scanline) * job.width * job.components;
    jpeg_read_scanlines(&job.decoder, &row, 1);
  }
  jpeg_finish_decompress(&job.decoder);
  jpeg_destroy_decompress(&job.decoder);
  return {};
}

std::string Encode(JpegJob& job) {
  SetUpErrors(job, reinterpret_cast<j_common_ptr>(&job.encoder));
  if (setjmp(job.jump) != 0) {
    jpeg_destroy_compress(&job.encoder);
    std::free(job.output);
    throw RequestError(500, std::string("photo: re-encoding failed: ") + job.message);
  }
  jpeg_create_compress(&job.encoder);
  jpeg_mem_dest(&job.encoder, &job.output, &job.outputSize);
  job.encoder.image_width = static_cast<JDIMENSION>(job.width);
  job.encoder.image_height = static_cast<JDIMENSION>(job.height);
  job.encoder.input_components = job.components;
  job.encoder.in_color_space = job.colorSpace;
  jpeg_set_defaults(&job.encoder);
  jpeg_set_quality(&job.encoder, kStoredQuality, TRUE);
  if (!job.scanScript.empty()) {
    job.encoder.scan_info = job.scanScript.data();
    job.encoder.num_scans = static_cast<int>(job.scanScript.size());
  }
  jpeg_start_compress(&job.encoder, TRUE);
  while (job.encoder.next_scanline < job.encoder.image_height) {
    JSAMPROW row = job.pixels.data() + static_cast<std::size_t>(job.encoder.next_scanline) * job.width * job.components;
    jpeg_write_scanlines(&job.encoder, &row, 1);
  }
  jpeg_finish_compress(&job.encoder);
  jpeg_destroy_compress(&job.encoder);
  std::string copy(reinterpret_cast<const char*>(job.output), job.outputSize);
  std::free(job.output);
  return copy;
}

}  // namespace

std::string ReencodeJpeg(std::string_view bytes, const PhotoLimits& limits, const std::atomic<bool>* abandon) {
  if (bytes.size() > limits.maxBytes) {
    throw RequestError(413, "photo: " + std::to_string(bytes.size()) + " bytes is over the limit of " +
                                std::to_string(limits.maxBytes));
  }
  if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xD8) {
    throw BadRequest("photo: not a JPEG file");
  }
  JpegJob job;
  job.maxScans = limits.maxScans;
  job.cpuDeadline = ThreadCpuTime() + limits.maxDecodeCpu;
  job.abandon = abandon;
  if (std::string problem = Decode(job, bytes, limits); !problem.empty()) {
    if (job.abandoned) throw RequestError(503, "photo not stored: " + problem);
    throw BadRequest("photo: " + problem);
  }
  return Encode(job);
}

namespace {

void SetPicture(JpegJob& job, std::vector<unsigned char> pixels, int width, int height, int components) {
  job.pixels = std::move(pixels);
  job.width = width;
  job.height = height;
  job.components = components;
  job.colorSpace = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
}

}  // namespace

std::string EncodeJpeg(std::vector<unsigned char> pixels, int width, int height, int components) {
  JpegJob job;
  SetPicture(job, std::move(pixels), width, height, components);
  return Encode(job);
}

std::string EncodeRepeatedScanJpeg(std::vector<unsigned char> pixels, int width, int height, int components,
                                   int scans) {
  JpegJob job;
  SetPicture(job, std::move(pixels), width, height, components);
  // Each AC scan sends coefficients 1-63 of one component in full (no successive approximation), so a
  // repeat only writes them again: the decoder has no ground to call the progression bogus.
  job.scanScript.push_back(jpeg_scan_info{components, {0, 1, 2, 0}, 0, 0, 0, 0});
  for (int component = 0; component < components; ++component) {
    job.scanScript.push_back(jpeg_scan_info{1, {component, 0, 0, 0}, 1, 63, 0, 0});
  }
  const std::string encoded = Encode(job);
  // The last scan runs from its start-of-scan marker to the end-of-image marker; markers never occur
  // inside entropy-coded data, so the last 0xFFDA is its start.
  const std::size_t lastScan = encoded.rfind("\xFF\xDA");
  const std::size_t end = encoded.size() - 2;
  const std::string scan = encoded.substr(lastScan, end - lastScan);
  std::string repeated = encoded.substr(0, end);
  for (int extra = static_cast<int>(job.scanScript.size()); extra < scans; ++extra) repeated += scan;
  return repeated + encoded.substr(end);
}

}  // namespace orchard::server
