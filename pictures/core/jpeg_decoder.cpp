// JPEG through libjpeg-turbo. Its errors leave by longjmp to the one call
// that set the jump, which holds nothing a destructor must end: what a read
// keeps (the library's state, the rows, the result) is its caller's.
#include "pictures/core/decoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include <jerror.h>

namespace Tev::Pictures::Decoders {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;   // first: the library hands its address back as the struct's
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX] = {};
    // Set once every row is out: the file's end marker missing then takes
    // no pixel away.
    bool rows_done = false;
};

JpegErrors& errors_of(j_common_ptr info) { return *reinterpret_cast<JpegErrors*>(info->err); }

[[noreturn]] void leave_jpeg(j_common_ptr info)
{
    JpegErrors& errors = errors_of(info);
    errors.manager.format_message(info, errors.text);
    std::longjmp(errors.jump, 1);
}

// The warnings after which the decoder makes pixels up (grey rows past a
// cut, blocks after a bad code): the picture is not whole. The others (a
// stray byte between segments, an unknown JFIF revision or Adobe transform,
// a bad colour profile) leave every pixel as the picture has it.
bool makes_pixels_up(int code)
{
    switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_JPEG_EOF:
        return true;
    default:
        return false;
    }
}

// Level -1 is a warning, the others the library's traces; nothing is printed.
void jpeg_message(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    JpegErrors& errors = errors_of(info);
    if (makes_pixels_up(info->err->msg_code) && !(errors.rows_done && info->err->msg_code == JWRN_JPEG_EOF))
        leave_jpeg(info);
    ++info->err->num_warnings;
}

void jpeg_progress(j_common_ptr info)
{
    if (!info->is_decompressor || reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= max_jpeg_scans)
        return;
    JpegErrors& errors = errors_of(info);
    std::snprintf(errors.text, sizeof errors.text, "the picture has more than %d scans", max_jpeg_scans);
    std::longjmp(errors.jump, 1);
}

struct JpegRead {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    bool created = false;
    std::vector<JSAMPLE> row;
    PictureRead out;

    JpegRead() = default;
    JpegRead(const JpegRead&) = delete;
    JpegRead& operator=(const JpegRead&) = delete;
    ~JpegRead()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

void put_row(const JpegRead& read, uint1* to)
{
    const JSAMPLE* from = read.row.data();
    const uint4 width = read.info.output_width;
    if (read.info.output_components == 3) {
        std::copy(from, from + std::size_t(width) * 3, to);
        return;
    }
    // CMYK: Adobe's pictures store the inks inverted.
    const bool inverted = read.info.saw_Adobe_marker != 0;
    for (uint4 x = 0; x < width; ++x, from += 4, to += 3) {
        const unsigned k = inverted ? from[3] : 255u - from[3];
        for (int c = 0; c < 3; ++c)
            to[c] = uint1((inverted ? from[c] : 255u - from[c]) * k / 255u);
    }
}

// Every call into the library: a failure returns false by the jump.
bool run_jpeg(JpegRead& read, std::string_view bytes, std::optional<uint8> max_pixels)
{
    jpeg_decompress_struct& info = read.info;
    info.err = jpeg_std_error(&read.errors.manager);
    read.errors.manager.error_exit = leave_jpeg;
    read.errors.manager.emit_message = jpeg_message;
    if (setjmp(read.errors.jump) != 0)
        return false;
    jpeg_create_decompress(&info);
    read.created = true;
    read.progress.progress_monitor = jpeg_progress;
    info.progress = &read.progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    read.out.width = info.image_width;
    read.out.height = info.image_height;
    if (!max_pixels) {
        read.out.outcome = PictureRead::Outcome::stated;
        return true;
    }
    if (read.out.pixels() > *max_pixels) {
        read.out.outcome = PictureRead::Outcome::too_large;
        return true;
    }
    // The library's own allocations stay within what a picture of the
    // bound needs (a progressive picture's coefficients are some six bytes
    // a pixel) and a margin for its tables.
    info.mem->max_memory_to_use = long(std::min<uint8>(read.out.pixels() * 8 + (uint8(64) << 20), uint8(1) << 40));
    info.out_color_space = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        (info.output_components != 3 && info.output_components != 4)) {
        std::snprintf(read.errors.text, sizeof read.errors.text, "the decoder gives %u by %u pixels of %d channels",
                      info.output_width, info.output_height, info.output_components);
        return false;
    }
    read.row.resize(std::size_t(info.output_width) * std::size_t(info.output_components));
    read.out.picture = Picture(info.output_width, info.output_height);
    uint1* rgb = read.out.picture.change_rgb();
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = read.row.data();
        const std::size_t at = info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            std::snprintf(read.errors.text, sizeof read.errors.text, "the decoder gives no row %zu", at);
            return false;
        }
        put_row(read, rgb + at * info.output_width * 3);
    }
    read.errors.rows_done = true;
    jpeg_finish_decompress(&info);
    read.out.outcome = PictureRead::Outcome::read;
    return true;
}

} // namespace

PictureRead read_jpeg(std::string_view bytes, std::optional<uint8> max_pixels)
{
    JpegRead read;
    read.out.kind = PictureKind::jpeg;
    if (!run_jpeg(read, bytes, max_pixels)) {
        read.out.outcome = PictureRead::Outcome::damaged;
        read.out.fault = read.errors.text;
        read.out.picture = Picture();
    }
    return std::move(read.out);
}

} // namespace Tev::Pictures::Decoders
