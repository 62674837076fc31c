#include "engine/net/ImageDecoder.h"

// Pictures arrive from the network, so they are read by the system's libpng and libjpeg-turbo,
// both fuzzed for years. Both libraries report a fatal error by jumping back (longjmp) to the
// point set with setjmp. The functions that set such a point below keep only plain values in
// their own frames; every C++ object with a destructor (the pixel buffer, the row table, the
// error text) lives in Decode's frame, which a jump never leaves.
#include <csetjmp>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include <png.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

namespace engine {
namespace {

// A baseline JPEG has one scan and a progressive one about ten; thousands of tiny scans make a
// small file cost seconds of work, so a file with more than this is refused.
constexpr int kMaxJpegScans = 100;

std::string SizeError(long long w, long long h) {
    return "the image is too large (" + std::to_string(w) + "x" + std::to_string(h) + ", over the size limit)";
}

bool WithinBudget(long long w, long long h, long long maxPixels) {
    return w > 0 && h > 0 && w <= ImageDecoder::kMaxSide && h <= ImageDecoder::kMaxSide && w * h <= maxPixels;
}

// ---------------------------------------------------------------- PNG

struct PngReader {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[200] = {};
};

void PngFail(png_structp png, png_const_charp msg) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", msg ? msg : "unknown error");
    png_longjmp(png, 1);
}

void PngWarn(png_structp, png_const_charp) {}  // a damaged ancillary chunk is skipped quietly

void PngRead(png_structp png, png_bytep out, size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) png_error(png, "the file ends early");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

// Reads the header chunks and sets the output to 8-bit RGBA. Sizes up to what the format allows
// are read, so that an oversized picture is reported as such rather than as unreadable.
bool PngHeader(PngReader& r, png_uint_32& w, png_uint_32& h) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &r, &PngRead);
    png_set_user_limits(r.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(r.png, r.info);
    w = png_get_image_width(r.png, r.info);
    h = png_get_image_height(r.png, r.info);
    return true;
}

bool PngSetOutput(PngReader& r) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    const int type = png_get_color_type(r.png, r.info);
    const int depth = png_get_bit_depth(r.png, r.info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
    if (depth == 16) png_set_scale_16(r.png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
    png_set_filler(r.png, 0xff, PNG_FILLER_AFTER);  // opaque alpha where the file has none
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != size_t(png_get_image_width(r.png, r.info)) * 4)
        png_error(r.png, "unexpected pixel layout");
    return true;
}

bool PngPixels(PngReader& r, png_bytepp rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);
    return true;
}

void DecodePng(const unsigned char* data, size_t size, long long maxPixels, DecodedImage& out) {
    PngReader r;
    r.data = data;
    r.size = size;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, &PngFail, &PngWarn);
    if (r.png) r.info = png_create_info_struct(r.png);
    struct Release {  // also when allocating the pixels throws
        PngReader& r;
        ~Release() { png_destroy_read_struct(r.png ? &r.png : nullptr, r.info ? &r.info : nullptr, nullptr); }
    } release{r};
    if (!r.png || !r.info) {
        out.error = "the image cannot be decoded (out of memory)";
        return;
    }
    png_uint_32 w = 0, h = 0;
    std::vector<unsigned char> px;
    std::vector<png_bytep> rows;
    const bool headerRead = PngHeader(r, w, h);
    if (!headerRead) {  // a header chunk read before the failure still tells the size
        w = png_get_image_width(r.png, r.info);
        h = png_get_image_height(r.png, r.info);
    }
    if ((w || h) && !WithinBudget(w, h, maxPixels)) {
        out.error = SizeError(w, h);
    } else if (!headerRead) {
        out.error = std::string("not a readable PNG or JPEG (") + r.message + ")";
    } else if (!PngSetOutput(r)) {
        out.error = std::string("the image cannot be decoded (") + r.message + ")";
    } else {
        px.resize(size_t(w) * h * 4);
        rows.resize(h);
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = px.data() + size_t(y) * w * 4;
        if (PngPixels(r, rows.data())) {
            out.width = int(w);
            out.height = int(h);
            out.rgba = std::move(px);
        } else {
            out.error = std::string("the image cannot be decoded (") + r.message + ")";
        }
    }
}

// ---------------------------------------------------------------- JPEG

struct JpegReader {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegJump(JpegReader& r) { std::longjmp(r.jump, 1); }

JpegReader& ReaderOf(j_common_ptr c) { return *reinterpret_cast<JpegReader*>(c->client_data); }

void JpegFail(j_common_ptr c) {
    JpegReader& r = ReaderOf(c);
    (*c->err->format_message)(c, r.message);
    JpegJump(r);
}

// Warnings (stray bytes between markers and the like) are quiet, as any viewer's are; a file that
// ends before its picture does is refused rather than shown half grey.
void JpegMessage(j_common_ptr c, int level) {
    if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) JpegFail(c);
}

void JpegProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxJpegScans) {
        JpegReader& r = ReaderOf(c);
        std::snprintf(r.message, sizeof r.message, "more than %d scans", kMaxJpegScans);
        JpegJump(r);
    }
}

bool JpegHeader(JpegReader& r, const unsigned char* data, size_t size) {
    if (setjmp(r.jump)) return false;
    jpeg_create_decompress(&r.cinfo);  // keeps err and client_data, clears the rest
    r.cinfo.progress = &r.progress;
    jpeg_mem_src(&r.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&r.cinfo, TRUE);
    return true;
}

// Decodes into `out` (width * height * 4 bytes). Four-channel (CMYK) files come out as CMYK and
// are turned into RGB here; everything else the library converts to RGBA itself.
bool JpegPixels(JpegReader& r, unsigned char* out) {
    if (setjmp(r.jump)) return false;
    const bool cmyk = r.cinfo.jpeg_color_space == JCS_CMYK || r.cinfo.jpeg_color_space == JCS_YCCK;
    r.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    r.cinfo.scale_num = r.cinfo.scale_denom = 1;
    const JDIMENSION w = r.cinfo.image_width, h = r.cinfo.image_height;
    jpeg_start_decompress(&r.cinfo);
    if (r.cinfo.output_width != w || r.cinfo.output_height != h || r.cinfo.output_components != 4) {
        std::snprintf(r.message, sizeof r.message, "unexpected pixel layout");
        JpegJump(r);
    }
    while (r.cinfo.output_scanline < h) {
        JSAMPROW row = out + size_t(r.cinfo.output_scanline) * w * 4;
        jpeg_read_scanlines(&r.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&r.cinfo);
    if (cmyk) {
        // Adobe's files store the inks inverted (255 = no ink); others store them as they are.
        const bool inverted = r.cinfo.saw_Adobe_marker;
        for (size_t i = 0, n = size_t(w) * h * 4; i < n; i += 4) {
            unsigned char* p = out + i;
            unsigned k = inverted ? p[3] : 255u - p[3];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((inverted ? p[c] : 255u - p[c]) * k / 255u);
            p[3] = 255;
        }
    }
    return true;
}

void DecodeJpeg(const unsigned char* data, size_t size, long long maxPixels, DecodedImage& out) {
    JpegReader r;
    std::memset(&r, 0, sizeof r);
    r.cinfo.err = jpeg_std_error(&r.err);
    r.err.error_exit = &JpegFail;
    r.err.emit_message = &JpegMessage;
    r.progress.progress_monitor = &JpegProgress;
    r.cinfo.client_data = &r;
    struct Release {  // also when allocating the pixels throws
        JpegReader& r;
        ~Release() { jpeg_destroy_decompress(&r.cinfo); }
    } release{r};
    std::vector<unsigned char> px;
    const bool headerRead = JpegHeader(r, data, size);
    const long long w = r.cinfo.image_width, h = r.cinfo.image_height;  // also from a frame header before a failure
    if ((w || h) && !WithinBudget(w, h, maxPixels)) {
        out.error = SizeError(w, h);
    } else if (!headerRead) {
        out.error = std::string("not a readable PNG or JPEG (") + r.message + ")";
    } else {
        // Progressive files keep every coefficient in memory: allow that for a picture within the
        // pixel budget (2 bytes a coefficient, at most 4 components) and no more.
        r.cinfo.mem->max_memory_to_use = long(r.cinfo.image_width) * long(r.cinfo.image_height) * 8 + (16L << 20);
        px.resize(size_t(r.cinfo.image_width) * r.cinfo.image_height * 4);
        if (JpegPixels(r, px.data())) {
            out.width = int(r.cinfo.image_width);
            out.height = int(r.cinfo.image_height);
            out.rgba = std::move(px);
        } else {
            out.error = std::string("the image cannot be decoded (") + r.message + ")";
        }
    }
}

}  // namespace

DecodedImage ImageDecoder::Decode(const void* data, size_t size, long long maxPixels) {
    DecodedImage out;
    if (!data || size == 0) {
        out.error = "no image bytes";
        return out;
    }
    if (size > size_t(INT_MAX)) {
        out.error = "the image file is too large";
        return out;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    try {
        if (size >= 8 && png_sig_cmp(bytes, 0, 8) == 0) DecodePng(bytes, size, maxPixels, out);
        else if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) DecodeJpeg(bytes, size, maxPixels, out);
        else out.error = "not a readable PNG or JPEG (unknown image type)";
    } catch (const std::bad_alloc&) {
        out = DecodedImage{};
        out.error = "the image cannot be decoded (out of memory)";
    }
    if (!out.error.empty()) {
        out.width = out.height = 0;
        out.rgba.clear();
    }
    return out;
}

}  // namespace engine
