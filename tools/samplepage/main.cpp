// qx_samplepage OUT.png [WIDTH HEIGHT [--grain]]: a procedural picture to try
// filters on: a sky gradient, a sun, rolling hills and a striped field, with a
// thin grid so that distortions show. --grain adds a camera's sensor noise, so
// that the picture compresses like a photograph (for timing image writers).
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double Clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

Rgb Shade(double x, double y, double aspect)
{
    // Sky: deep blue at the top to a warm horizon.
    Rgb c = Mix({0.16, 0.32, 0.62}, {0.98, 0.78, 0.55}, Clamp01(y / 0.55));
    // Sun with a soft glow.
    const double dx = (x - 0.72) * aspect;
    const double dy = y - 0.30;
    const double d = std::sqrt(dx * dx + dy * dy);
    c = Mix(c, {1.0, 0.93, 0.6}, Clamp01((0.16 - d) / 0.08) * 0.6);
    if (d < 0.085)
        c = {1.0, 0.96, 0.78};
    // Far hills, near hills.
    const double far = 0.55 + 0.05 * std::sin(x * 7.0 + 1.0) + 0.02 * std::sin(x * 23.0);
    if (y > far)
        c = Mix({0.33, 0.5, 0.42}, {0.2, 0.38, 0.3}, Clamp01((y - far) / 0.2));
    const double near = 0.68 + 0.06 * std::sin(x * 4.0 + 2.5);
    if (y > near) {
        // A field with stripes converging to the horizon.
        const double stripe = std::sin((x - 0.5) / (y - 0.45) * 18.0);
        c = Mix({0.55, 0.68, 0.2}, {0.38, 0.55, 0.12}, stripe > 0 ? 1.0 : 0.0);
        c = Mix(c, {0.2, 0.3, 0.08}, Clamp01((y - near) * 1.5));
    }
    // Thin grid lines every 1/16 of the width.
    const double gx = std::fmod(x * 16.0, 1.0);
    const double gy = std::fmod(y * 16.0 * 0.75, 1.0);
    if (gx < 0.025 || gy < 0.025)
        c = Mix(c, {1, 1, 1}, 0.35);
    return c;
}

// Noise of about +-12 levels from a fixed sequence, so every run draws the same picture.
class Grain {
public:
    int Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 24) % 25) - 12;
    }

private:
    uint32_t m_state = 12345u;
};

png_byte Level(double value, int grain)
{
    const int level = int(Clamp01(value) * 255.0) + grain;
    return static_cast<png_byte>(level < 0 ? 0 : (level > 255 ? 255 : level));
}

const char* const kUsage =
    "usage: qx_samplepage OUT.png [WIDTH HEIGHT [--grain]]\n"
    "  draws the sample picture (800 x 600 by default, each side 1-30000) as a PNG file;\n"
    "  --grain adds a camera's sensor noise\n";

// Whole pixels from 1 to 30000, the whole text.
bool ReadSide(const std::string& text, int& side)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > 30000)
        return false;
    side = int(value);
    return true;
}

// Writes the picture; 0, or 1 with a message.
int WritePicture(const std::string& path, const int width, const int height, const bool grainy)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "qx_samplepage: cannot write %s\n", path.c_str());
        return 1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        std::fprintf(stderr, "qx_samplepage: PNG error\n");
        return 1;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    Grain grain;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = Shade((x + 0.5) / width, (y + 0.5) / height, double(width) / height);
            row[x * 3 + 0] = Level(c.r, grainy ? grain.Next() : 0);
            row[x * 3 + 1] = Level(c.g, grainy ? grain.Next() : 0);
            row[x * 3 + 2] = Level(c.b, grainy ? grain.Next() : 0);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> positional;
    bool grainy = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--grain") {
            grainy = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "qx_samplepage: unknown option '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if ((positional.size() != 1 && positional.size() != 3) || (grainy && positional.size() != 3)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    int width = 800;
    int height = 600;
    if (positional.size() == 3 && (!ReadSide(positional[1], width) || !ReadSide(positional[2], height))) {
        std::fprintf(stderr, "qx_samplepage: width and height are whole pixels from 1 to 30000\n%s", kUsage);
        return 2;
    }
    return WritePicture(positional[0], width, height, grainy);
}
