// Writes a few valid inputs for every fuzz target, each made with the
// system's own writers: fuzz_seeds <folder> fills <folder>/<target>/.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "SkinControlsLayout.h"
#include "curl-plugin/CurlParams.h"
#include "curl-plugin/ui/CurlSettingsFile.h"
#include "curl-plugin/ui/PreviewOptions.h"
#include "framework/base/BlobCodec.h"
#include "framework/base/File.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/container/ResourceContainer.h"
#include "framework/host/ScriptedParams.h"
#include "framework/imaging/FontBlob.h"
#include "framework/imaging/PsdCodec.h"
#include "framework/windows/AcceleratorRecord.h"
#include "framework/windows/SkinImageBlob.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/files/JigsawPreferences.h"
#include "jigsaw-plugin/files/KnifeShapeFile.h"
#include "jigsaw-plugin/files/LastShapeSettings.h"
#include "jigsaw-plugin/files/PresetLibrary.h"
#include "jigsaw-plugin/files/ShapeSetFile.h"
#include "platform/sys_control.h"
#include "setup/UninstallRecord.h"
#include "support/DeclaredPsd.h"
#include "support/EncodedImages.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Set by main before the writers run. Temporary files for the codecs are made directly in this
// folder, next to the target folders.
fs::path g_root;

// A file of the same name is replaced, so a second run refreshes the seeds. A file that cannot be
// opened is skipped without a message, and empty bytes still produce an empty file.
void Save(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = g_root / target;
    fs::create_directories(folder);
    FILE* out = std::fopen((folder / name).c_str(), "wb");
    if (!out)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

// Copies the bytes, so the result stays valid after the buffer is gone.
Bytes FromBuffer(const MemoryBuffer& buffer)
{
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// Builds one glyph for each code from first to last, both included. Size and bearing vary with the
// code, so neighbouring glyphs differ.
Bytes Font(uint8_t first, uint8_t last, int8_t top, uint8_t width, uint8_t height)
{
    FontBlob blob;
    (void)blob.Begin(first, last);
    // The counter is an int because last may be 255, where a uint8_t would wrap to 0 and the loop
    // would not end.
    for (int code = first; code <= last; ++code) {
        GlyphHeader g;
        // Cycles through -1, 0 and 1, so glyphs start left of, at and right of the pen.
        g.leftBearing = int8_t(code % 3 - 1);
        g.spacingAfter = 1;
        g.topOffset = top;
        // Odd codes get the full width and even ones half of it, rounded down: a width of 3 gives
        // 3 and 1.
        g.width = uint8_t(code % 2 ? width : width / 2);
        g.height = height;
        // Zero width or height gives an empty vector, as for every glyph of the "empty-glyphs"
        // seed.
        Bytes coverage(size_t(g.width) * g.height);
        for (size_t i = 0; i < coverage.size(); ++i)
            coverage[i] = uint8_t(i * 37 + code);
        (void)blob.SetGlyph(uint8_t(code), g, coverage.data());
    }
    MemoryBuffer out;
    (void)blob.Build(out);
    return FromBuffer(out);
}

void FontSeeds()
{
    // With a top of -7 and a height of 9 the glyphs reach above and below the baseline.
    Save("font_fuzz", "ascii", Font(32, 126, -7, 4, 9));
    Save("font_fuzz", "digits", Font('0', '9', -5, 3, 6));
    Save("font_fuzz", "one", Font('A', 'A', 0, 1, 1));
    Save("font_fuzz", "empty-glyphs", Font(1, 255, 0, 0, 0));
}

// Encodes a synthetic image for the given rectangle, with as many samples per pixel as there are
// planes.
Bytes SkinImage(int left, int top, int right, int bottom, uint32_t planes)
{
    PixelRect header;
    header.left = left;
    header.top = top;
    header.right = right;
    header.bottom = bottom;
    Bytes pixels(size_t(planes) * header.Width() * header.Height());
    // Every seventh sample is 40 and the rest lie between 200 and 249, so sample 1 is 201 and
    // sample 7 is 40. The data has both low and high values and no plain runs.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i % 7 == 0 ? 40 : 200 + i % 50);
    MemoryBuffer out;
    (void)SkinImageBlob::Encode(header, planes, pixels.data(), out);
    return FromBuffer(out);
}

// One record of the skin image target.
void AddRecord(Bytes& input, uint8_t slot, const Bytes& image)
{
    // A record is the slot, the length in two bytes with the low one first, then the image. A
    // length of 300 is stored as 44, 1; anything above 65535 would lose its upper bits.
    input.push_back(slot);
    input.push_back(uint8_t(image.size()));
    input.push_back(uint8_t(image.size() >> 8));
    input.insert(input.end(), image.begin(), image.end());
}

void SkinImageSeeds()
{
    Bytes window;
    AddRecord(window, 0, SkinImage(0, 0, 40, 30, 4));
    AddRecord(window, 1, SkinImage(0, 0, 40, 6, 4));
    AddRecord(window, 2, SkinImage(0, 0, 40, 6, 4));
    AddRecord(window, 3, SkinImage(0, 6, 40, 12, 1));
    Save("skin_image_fuzz", "window", window);

    Bytes controls;
    AddRecord(controls, 0, SkinImage(0, 0, 32, 24, 4));
    AddRecord(controls, 4, SkinImage(4, 4, 14, 12, 4));
    AddRecord(controls, 5, SkinImage(4, 4, 14, 12, 4));
    // This rectangle is one pixel off on the left and at the bottom, so the control images do not
    // all share one extent.
    AddRecord(controls, 6, SkinImage(5, 4, 14, 13, 4));
    AddRecord(controls, 7, SkinImage(4, 4, 14, 12, 4));
    AddRecord(controls, 8, SkinImage(4, 4, 14, 12, 1));
    AddRecord(controls, 9, SkinImage(16, 2, 30, 20, 4));
    AddRecord(controls, 10, SkinImage(18, 2, 30, 22, 4));
    Save("skin_image_fuzz", "controls", controls);
}

// A one-layer document, written by the codec through a file.
Bytes Psd(uint8_t mode, const Bytes& samples)
{
    // The codec writes through a File, so the document goes to disk and is read back. The path is
    // reused by each call and removed at the end.
    const std::string path = (g_root / "document.tmp").string();
    PsdCodec codec;
    File file;
    PsdDocumentInfo info;
    info.width = 9;
    info.height = 6;
    info.colorMode = mode;
    PsdLayerInfo layer;
    layer.width = 7;
    layer.height = 5;
    layer.left = 1;
    std::snprintf(layer.name, sizeof layer.name, "Layer 1");
    // The planes are overlapping views of one buffer, each starting three samples later. A 7 by 5
    // plane takes 35 samples, so the last one ends at index 46 and the caller must supply at least
    // 47.
    const uint8_t* planes[5] = {samples.data(), samples.data() + 3, samples.data() + 6, samples.data() + 9,
                                samples.data() + 12};
    Bytes bytes;
    // The steps run in this order and stop at the first failure, which leaves the result empty.
    // Close is part of the chain so that the file is complete before it is opened for reading.
    if (file.Open(String(path.c_str()), kFileWrite) && codec.SetOutput(&file) && codec.SetDocumentInfo(info) &&
        codec.AddLayer(layer, planes, 7) && codec.Write() && file.Close()) {
        FILE* in = std::fopen(path.c_str(), "rb");
        if (in) {
            uint8_t chunk[4096];
            // Ends when fread returns 0, at the end of the file or on an error.
            for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
                bytes.insert(bytes.end(), chunk, chunk + got);
            std::fclose(in);
        }
    }
    // Removing a file that was never created is not an error, so this also suits the case where
    // opening failed.
    fs::remove(path);
    return bytes;
}

// Written documents of each mode, hand-made ones of each section and
// compression, and files that declare more image than they hold.
void PsdSeeds(const Bytes& samples)
{
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (uint8_t mode : {uint8_t(kColorModeRgb), uint8_t(kColorModeGrey), uint8_t(kColorModeCmyk)})
        Save("psd_fuzz", "written-" + std::to_string(mode), Psd(mode, samples));
    using declared_psd::LayeredFile, declared_psd::MergedFile;
    Save("psd_fuzz", "merged-raw", MergedFile(3, 3, 9, 6, 0));
    Save("psd_fuzz", "merged-packbits", MergedFile(4, 5, 300, 3, 1));
    Save("psd_fuzz", "layer-raw", LayeredFile(7, 5, 0, UINT64_MAX));
    Save("psd_fuzz", "layer-packbits", LayeredFile(300, 3, 1, UINT64_MAX));
    Save("psd_fuzz", "claims-gigabytes", declared_psd::ClaimsGigabytes());
    Save("psd_fuzz", "merged-short", MergedFile(1, 1, 65535, 65535, 1, 200));
    Save("psd_fuzz", "layer-short", LayeredFile(65535, 65535, 1, 200));
}

// One record of the skin control target.
void AddValue(Bytes& input, uint8_t type, const std::string& path, const Bytes& value)
{
    // The header is four bytes: type, path number and a two-byte length, low byte first. The path
    // must be spelled exactly as the layout table has it, since PathNumber answers 0 for an
    // unknown one and the value would then go to the window background.
    input.push_back(type);
    input.push_back(skin_controls::PathNumber(path));
    input.push_back(uint8_t(value.size()));
    input.push_back(uint8_t(value.size() >> 8));
    input.insert(input.end(), value.begin(), value.end());
}

// 300 in two bytes becomes 44, 1. At most four bytes may be asked for, because a shift by 32 is
// undefined for this type.
Bytes LittleEndian(uint32_t value, int bytes)
{
    Bytes out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
    return out;
}

// Writes the four edges as separate shorts. The folder must end with '>' and belong to a control
// whose table entry has the "Rect" keys: the edit, the scroll bar or the list box.
void Rect(Bytes& input, const std::string& folder, int left, int top, int right, int bottom)
{
    using skin_controls::kShort;
    // The cast to unsigned keeps the low 16 bits, so a negative edge would be stored in two's
    // complement.
    AddValue(input, kShort, folder + "Rect Left", LittleEndian(uint32_t(left), 2));
    AddValue(input, kShort, folder + "Rect Top", LittleEndian(uint32_t(top), 2));
    AddValue(input, kShort, folder + "Rect Right", LittleEndian(uint32_t(right), 2));
    AddValue(input, kShort, folder + "Rect Bottom", LittleEndian(uint32_t(bottom), 2));
}

// Lays out one skin with a control of each kind in the table. All of them fit in the 120 by 90
// window, start below the eight rows of the drag area and do not overlap one another, so a new
// control needs a free spot too.
void SkinControlSeeds()
{
    using skin_controls::kByte, skin_controls::kInt, skin_controls::kPacked, skin_controls::kUnpacked,
        skin_controls::kShort;
    Bytes skin;
    AddValue(skin, kPacked, "UIResources>Windows>Fuzz>Background", SkinImage(0, 0, 120, 90, 4));
    AddValue(skin, kPacked, "UIResources>Windows>Fuzz>Drag_Area", SkinImage(0, 0, 120, 8, 1));
    AddValue(skin, kPacked, "UIResources>Fonts>F", Font(32, 126, -6, 4, 8));
    const std::string button = "UIResources>Buttons>B>";
    AddValue(skin, kPacked, button + "Normal", SkinImage(2, 10, 20, 20, 4));
    AddValue(skin, kPacked, button + "Pressed", SkinImage(2, 10, 20, 20, 4));
    // The one-plane image repeats the rectangle of the state images, so the two cover the same
    // pixels.
    AddValue(skin, kPacked, button + "Data", SkinImage(2, 10, 20, 20, 1));
    const std::string check = "UIResources>Check Boxes>K>";
    AddValue(skin, kPacked, check + "Normal On", SkinImage(24, 10, 32, 18, 4));
    AddValue(skin, kPacked, check + "Normal Off", SkinImage(24, 10, 32, 18, 4));
    AddValue(skin, kPacked, check + "Data", SkinImage(24, 10, 32, 18, 1));
    const std::string radio = "UIResources>Radio Buttons>R>";
    AddValue(skin, kPacked, radio + "Normal On", SkinImage(36, 10, 44, 18, 4));
    AddValue(skin, kPacked, radio + "Normal Off", SkinImage(36, 10, 44, 18, 4));
    AddValue(skin, kPacked, radio + "Data", SkinImage(36, 10, 44, 18, 1));
    AddValue(skin, kByte, radio + "Group ID", {2});
    const std::string slider = "UIResources>Sliders>L>";
    Bytes points;
    // Each point takes five bytes, 30 in all. The second byte runs 50, 58 and so on to 90, the
    // fourth is 30, and the last is 1 for the third point alone. Read as pairs with the high byte
    // first, they form a line through the slider's background.
    for (int i = 0; i < 6; ++i) {
        const Bytes point = {0, uint8_t(50 + 8 * i), 0, 30, uint8_t(i == 2 ? 1 : 0)};
        points.insert(points.end(), point.begin(), point.end());
    }
    // Must agree with the number of points the loop above makes.
    AddValue(skin, kShort, slider + "Data_NumPoints", LittleEndian(6, 2));
    // Stored unpacked, unlike the images and the font.
    AddValue(skin, kUnpacked, slider + "Data_Coors", points);
    AddValue(skin, kInt, slider + "Data_ValueStart", LittleEndian(0, 4));
    AddValue(skin, kInt, slider + "Data_ValueEnd", LittleEndian(100, 4));
    // Lies inside the range of 0 to 100 given by the two values before it.
    AddValue(skin, kInt, slider + "Data_Value_0", LittleEndian(40, 4));
    AddValue(skin, kPacked, slider + "Background_Normal", SkinImage(46, 24, 100, 36, 4));
    AddValue(skin, kPacked, slider + "Thumb_Normal", SkinImage(48, 26, 54, 34, 4));
    AddValue(skin, kPacked, slider + "Data_HotZone", SkinImage(46, 24, 100, 36, 1));
    // 51 and 30 are the middle of the thumb, which spans 48 to 54 and 26 to 34.
    AddValue(skin, kShort, slider + "HotSpot_X", LittleEndian(51, 2));
    AddValue(skin, kShort, slider + "HotSpot_Y", LittleEndian(30, 2));
    Rect(skin, "UIResources>Edits>E>", 4, 40, 60, 54);
    const std::string scroll = "UIResources>Scroll Bars>C>";
    AddValue(skin, kByte, scroll + "Is Vertical", {1});
    AddValue(skin, kPacked, scroll + "Background_Normal", SkinImage(108, 10, 116, 80, 4));
    AddValue(skin, kPacked, scroll + "Thumb_Normal", SkinImage(108, 20, 116, 30, 4));
    AddValue(skin, kPacked, scroll + "Thumb_Data", SkinImage(108, 20, 116, 30, 1));
    // The rectangle runs from 18 to 72 inside a background from 10 to 80, and the thumb at 20 to
    // 30 starts within it.
    Rect(skin, scroll, 108, 18, 116, 72);
    const std::string list = "UIResources>Lists>T>";
    AddValue(skin, kPacked, list + "Background_Normal", SkinImage(4, 58, 100, 86, 4));
    AddValue(skin, kPacked, list + "Background_Selected", SkinImage(4, 58, 100, 86, 4));
    // Two pixels inside the list's background on each side.
    Rect(skin, list, 6, 60, 98, 84);
    const std::string progress = "UIResources>Progresses>P>";
    AddValue(skin, kPacked, progress + "Normal", SkinImage(64, 40, 100, 46, 4));
    AddValue(skin, kPacked, progress + "Data", SkinImage(64, 40, 100, 46, 1));
    AddValue(skin, kPacked, "UIResources>Static Images>S>Normal", SkinImage(64, 48, 80, 56, 4));
    AddValue(skin, kPacked, "UIResources>Static Texts>X>Normal", SkinImage(82, 48, 104, 56, 4));
    Save("skin_controls_fuzz", "every-control", skin);
}

// Encodes small images with varied colour types and depths. The sample buffers are sized from
// width, height and components, so a change to one of these has to be carried into the matching
// assign call.
void ImageSeeds()
{
    encoded::PngDesc rgb;
    rgb.width = 7;
    rgb.height = 5;
    rgb.samples.assign(7 * 5 * 3, 0);
    for (size_t i = 0; i < rgb.samples.size(); ++i)
        rgb.samples[i] = uint16_t(i * 11 % 256);
    Save("png_fuzz", "rgb", encoded::EncodePng(rgb));
    encoded::PngDesc interlaced = rgb;
    interlaced.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    interlaced.interlaced = true;
    // The copy still has three samples per pixel, while RGBA needs four, so the buffer is rebuilt
    // with 140 entries.
    interlaced.samples.assign(7 * 5 * 4, 0);
    for (size_t i = 0; i < interlaced.samples.size(); ++i)
        interlaced.samples[i] = uint16_t(i * 5 % 256);
    Save("png_fuzz", "rgba-interlaced", encoded::EncodePng(interlaced));
    encoded::PngDesc palette;
    palette.width = 9;
    palette.height = 3;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    // Nine pixels of four bits take four and a half bytes, so each row ends in a partly used byte.
    palette.bitDepth = 4;
    palette.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}};
    // Two alpha values for three colours: PNG lets the list be shorter and treats the remaining
    // entries as opaque.
    palette.paletteAlpha = {0, 128};
    palette.samples.assign(9 * 3, 0);
    // The remainder keeps each sample within the three palette entries.
    for (size_t i = 0; i < palette.samples.size(); ++i)
        palette.samples[i] = uint16_t(i % 3);
    Save("png_fuzz", "palette", encoded::EncodePng(palette));
    encoded::PngDesc grey;
    grey.width = 4;
    grey.height = 4;
    grey.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    grey.bitDepth = 16;
    grey.samples.assign(4 * 4 * 2, 0);
    // The step fills both bytes of the 16-bit samples. From index 16 on the product passes 65535
    // and wraps: 65584 becomes 48.
    for (size_t i = 0; i < grey.samples.size(); ++i)
        grey.samples[i] = uint16_t(i * 4099);
    Save("png_fuzz", "grey16", encoded::EncodePng(grey));

    // Sized for four components, 216 bytes, so the same buffer serves the CMYK, RGB and grey
    // images as well as the planes Psd() takes from it.
    Bytes samples(9 * 6 * 4);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i * 13);
    Save("jpeg_fuzz", "rgb", encoded::EncodeJpeg(9, 6, 3, JCS_RGB, samples));
    Save("jpeg_fuzz", "grey", encoded::EncodeJpeg(9, 6, 1, JCS_GRAYSCALE, samples));
    Save("jpeg_fuzz", "cmyk", encoded::EncodeJpeg(9, 6, 4, JCS_CMYK, samples));
    Save("jpeg_fuzz", "progressive", encoded::EncodeJpeg(9, 6, 3, JCS_RGB, samples, true));

    // The preview takes any of the three formats.
    Save("preview_file_fuzz", "png", encoded::EncodePng(interlaced));
    Save("preview_file_fuzz", "jpeg", encoded::EncodeJpeg(9, 6, 4, JCS_CMYK, samples));
    for (uint8_t mode : {uint8_t(kColorModeRgb), uint8_t(kColorModeGrey)})
        Save("preview_file_fuzz", "psd-" + std::to_string(mode), Psd(mode, samples));
    PsdSeeds(samples);
}

// Packs with the "best" mode, while the blob target packs again with the "fast" one, so the seeds
// bring in streams from the other setting.
Bytes Packed(const Bytes& raw)
{
    BlobCodec codec;
    codec.SetMode(kBlobCompressBest);
    codec.SetInput(raw.data(), uint32_t(raw.size()));
    MemoryBuffer out;
    codec.SetOutput(&out);
    (void)codec.Process();
    return FromBuffer(out);
}

// Starts from the defaults and changes only the front content and the angle, so the rest of the
// block holds ordinary values.
Bytes StoredParams(uint8_t kind, float angle)
{
    CurlParams params;
    params.SetDefaults();
    params.frontContent.kind = kind;
    std::snprintf(params.frontContent.path, sizeof params.frontContent.path, "C:\\pictures\\paper.png");
    params.angle = angle;
    Bytes block(CurlParams::kStoredSize);
    params.Store(block.data());
    return block;
}

void CodecAndParamSeeds()
{
    // The parentheses matter: this is 300 copies of 'q', whereas braces would make a vector of two
    // bytes.
    Save("blob_codec_fuzz", "text", Packed(Bytes(300, 'q')));
    Save("blob_codec_fuzz", "params", Packed(StoredParams(kContentFileTile, 12.5f)));
    Save("blob_codec_fuzz", "font", Packed(Font(32, 90, -4, 3, 5)));

    // Each angle comes with a different content kind and gives two seeds, "params-0" and
    // "params-330", for separate targets from the same block.
    for (float angle : {0.0f, 330.0f}) {
        const Bytes block = StoredParams(angle == 0 ? kContentLayerTile : kContentActiveLayer, angle);
        ScriptedParams encoded;
        (void)encoded.Encode(block.data(), uint32_t(block.size()));
        Bytes pieces;
        // Each piece occupies a fixed 256 bytes in the seed, so the input's length is a multiple
        // of 256 and piece n starts at n * 256.
        for (uint32_t i = 0; i < encoded.GetPieceCount(); ++i) {
            uint8_t text[256];
            encoded.GetPiece(i, text);
            pieces.insert(pieces.end(), text, text + 256);
        }
        const std::string name = "params-" + std::to_string(int(angle));
        Save("scripted_params_fuzz", name, pieces);

        const std::string path = (g_root / "settings.tmp").string();
        File file;
        CurlParams params;
        (void)params.Load(block.data(), block.size());
        // Closing belongs to the condition, so the file is read back only once it has been written
        // out completely.
        if (file.Open(String(path.c_str()), kFileWrite) && CurlSettingsFile::Write(file, params) && file.Close()) {
            FILE* in = std::fopen(path.c_str(), "rb");
            // A short read saves nothing. The target accepts a settings file of exactly this size,
            // so a partial one would not reach its parameter block.
            Bytes bytes(CurlSettingsFile::kFileSize);
            if (in && std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size())
                Save("curl_params_fuzz", name, bytes);
            if (in)
                std::fclose(in);
        }
        fs::remove(path);
    }
}

void AcceleratorSeeds()
{
    Bytes table;
    const char* names[] = {"Open", "Save settings", "Preview"};
    // Gives 'O' without modifiers, Ctrl+Shift+'P' and Ctrl+'Q', with commands 100 to 102. The
    // records differ in modifiers, key and name.
    for (int i = 0; i < 3; ++i) {
        AcceleratorRecord r;
        r.ctrl = i != 0;
        r.shift = i == 1;
        r.key = uint8_t('O' + i);
        r.command = uint16_t(100 + i);
        std::snprintf(r.name, sizeof r.name, "%s", names[i]);
        uint8_t bytes[AcceleratorRecord::kSize];
        r.Write(bytes);
        table.insert(table.end(), bytes, bytes + sizeof bytes);
    }
    // The first record has no Ctrl: an even first byte makes the target store the table packed.
    Save("accelerator_fuzz", "three", table);
}

// A record as the setup writes it, read back as bytes.
void UninstallRecordSeeds()
{
    // mkdtemp replaces the X's in place, so this must be a writable array; afterwards it holds the
    // name of the new folder.
    char pattern[] = "/tmp/qx-seeds-XXXXXX";
    if (!mkdtemp(pattern))
        return;
    qx_sys_set_drives_root(pattern);
    // The folder has to exist before the record can create its file there.
    fs::create_directories(std::string(pattern) + "/C/Program Files/T");
    UninstallRecord record;
    record.SetProduct("Tarnell Quendle 2.0");
    record.SetPathLog("C:\\Program Files\\T\\\n");
    // One name holds a percent sign, a space and a byte above 127, so the seed covers more than
    // plain ASCII names.
    for (const char* name : {"Quendle2.8bf", "100% Caf\xE9.txt", "Tobrin.exe"})
        record.AddFile((std::string("C:\\Program Files\\T\\") + name).c_str());
    record.SetShortcutGroup("Tarnell Quendle 2.0");
    record.AddShortcut("Uninstall.lnk");
    if (record.Write("C:\\Program Files\\T\\Uninstall.conf")) {
        std::ifstream in(std::string(pattern) + "/C/Program Files/T/Uninstall.conf", std::ios::binary);
        Save("uninstall_record_fuzz", "shipped", Bytes(std::istreambuf_iterator<char>(in), {}));
    }
    // Reached whether or not the record was written, so the temporary tree does not stay behind.
    fs::remove_all(pattern);
}

// A plugin.conf holding what both plug-ins keep in it; also a container seed.
void PluginConfSeeds()
{
    char pattern[] = "/tmp/qx-seeds-conf-XXXXXX";
    if (!mkdtemp(pattern))
        return;
    const std::string path = std::string(pattern) + "/plugin.conf";
    ResourceContainer store;
    if (store.Open(String(path.c_str()), kCreate)) {
        (void)JigsawPreferences().Write(store);
        KnifeShape shape;
        shape.SetDefault();
        (void)LastShapeSettings::Save(&store, shape);
        PreviewOptions().Save(store);
        // The container is closed before its file is read, and a failed Close saves no seed.
        if (store.Close()) {
            std::ifstream in(path, std::ios::binary);
            const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
            Save("plugin_conf_fuzz", "both", bytes);
            Save("container_fuzz", "plugin-conf", bytes);
        }
    }
    fs::remove_all(pattern);
}

// Layouts in both modes, with knobs, flips and piece records; the same
// blobs as documents.
void LayoutSeeds()
{
    // The first pass makes a plain layout with 3 and 2 lines, the second a puzzle with 4 and 2
    // lines and piece records.
    for (int puzzle = 0; puzzle < 2; ++puzzle) {
        KnifeLayout layout;
        (void)layout.SetCounts(uint16_t(3 + puzzle), 2);
        // The line counts come from SetCounts, which therefore has to run before the spacing and
        // before the segment loops.
        KnifeLayout::SpaceEvenly(layout.vLinePos, layout.vLineCount);
        KnifeLayout::SpaceEvenly(layout.hLinePos, layout.hLineCount);
        for (size_t i = 0; i < layout.vSegments.size(); ++i) {
            layout.vSegments[i].SetDefaultShape();
            // Every second vertical segment and every third horizontal one is flipped, so both
            // flag values occur.
            layout.vSegments[i].flipU = uint8_t(i % 2);
        }
        for (size_t i = 0; i < layout.hSegments.size(); ++i) {
            layout.hSegments[i].SetDefaultShape();
            layout.hSegments[i].flipH = uint8_t(i % 3 == 0);
        }
        // One knot is moved off the regular grid. The index has to exist in the smaller layout
        // too.
        layout.knots[7].dx = 0.3f;
        layout.knifeThickness = uint32_t(puzzle * 2);
        layout.knobSize = 80;
        // Four and two lines cut five by three pieces, hence 15 records. A change to the counts
        // above has to change this number as well.
        std::vector<PieceEffects> records(puzzle ? 15 : 0);
        for (size_t i = 0; i < records.size(); ++i) {
            // The index goes into the blur and the hue, so each record differs and a mix-up in
            // their order would show.
            records[i].blocks.blur = {1, uint8_t(i)};
            records[i].blocks.hsl.hue = int16_t(i * 10);
        }
        MemoryBuffer buffer;
        uint32_t length = 0;
        // A layout that cannot be written is left out and the other one is still attempted.
        if (!LayoutBlob::Write(layout, puzzle != 0, records.data(), uint32_t(records.size()), buffer, length))
            continue;
        // The length reported by Write decides how much is taken, not the size of the buffer.
        const Bytes blob(buffer.GetData(), buffer.GetData() + length);
        const std::string name = puzzle ? "puzzle" : "layout";
        Save("layout_blob_fuzz", name, blob);
        // Six signature bytes precede the blob, which matches the document target's check that the
        // blob is six bytes shorter than the file.
        Bytes document = {'Q', 'X', 'V', 'X', '2', '0'};
        document.insert(document.end(), blob.begin(), blob.end());
        Save("document_fuzz", name, document);
    }
}

// Bytes a writer put into a file.
Bytes Written(const std::function<bool(File&)>& write)
{
    // Runs the writer on a temporary file and returns what it left there. If opening or writing
    // fails, the result is empty and the caller stores an empty seed.
    const std::string path = (g_root / "written.tmp").string();
    {
        // The inner scope ends the File's life before the same path is opened again for reading.
        File file;
        if (!file.Open(String(path.c_str()), kFileWriteUpdate) || !write(file))
            return {};
    }
    FILE* in = std::fopen(path.c_str(), "rb");
    Bytes bytes;
    // The character is kept in an int so that a byte of 0xFF differs from EOF. The test of the
    // pointer also covers a file that did not open.
    for (int c; in && (c = std::fgetc(in)) != EOF;)
        bytes.push_back(uint8_t(c));
    if (in)
        std::fclose(in);
    fs::remove(path);
    return bytes;
}

// Knife shapes in both forms, a presets library and a shape set of it.
void ShapeSeeds()
{
    KnifeShape knob;
    knob.SetDefault();
    // Left as constructed, without SetDefault, which makes it the straight counterpart of the
    // knob.
    KnifeShape straight;
    Save("knife_shape_fuzz", "knob", Written([&](File& f) { return KnifeShapeFile::Write(f, knob); }));
    Save("knife_shape_fuzz", "straight", Written([&](File& f) { return KnifeShapeFile::Write(f, straight); }));
    // The older form is 29 signature bytes and six four-byte fields, low byte first, 53 bytes in
    // total; 100 is stored as 100, 0, 0, 0.
    Bytes legacy(KnifeShapeFile::kLegacySignature, KnifeShapeFile::kLegacySignature + 29);
    for (int32_t field : {100, 50, 30, 40, 60, 80})
        for (int i = 0; i < 4; ++i)
            legacy.push_back(uint8_t(uint32_t(field) >> (8 * i)));
    Save("knife_shape_fuzz", "legacy", legacy);

    PresetLibrary library;
    // One object is reused for the three entries, so FromShape has to refill it before each
    // Append.
    ShapePreset preset;
    preset.FromShape("knob", knob);
    (void)library.Append(preset);
    // An empty name, next to an ordinary and a long one.
    preset.FromShape("", straight);
    (void)library.Append(preset);
    preset.FromShape("a name of sixty-three characters, the most a preset keeps.....", knob);
    (void)library.Append(preset);
    Save("presets_fuzz", "three", Bytes(library.GetBytes(), library.GetBytes() + library.GetByteSize()));
    // The list has one entry for each of the three presets appended above and has to grow with
    // them.
    Save("shape_set_fuzz", "three", Written([&](File& f) {
             return ShapeSetFile::Write(f, library, {1, 1, 1}, nullptr, nullptr);
         }));
}

}  // namespace

// A wrong argument count gives 2. Otherwise the result is 0, even when single seeds were skipped,
// because the writers report nothing back.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    g_root = argv[1];
    // Runs first and saves right away, which also creates the root folder; the later writers that
    // put temporary files there depend on it.
    FontSeeds();
    SkinImageSeeds();
    SkinControlSeeds();
    ImageSeeds();
    CodecAndParamSeeds();
    AcceleratorSeeds();
    LayoutSeeds();
    ShapeSeeds();
    UninstallRecordSeeds();
    PluginConfSeeds();
    return 0;
}
