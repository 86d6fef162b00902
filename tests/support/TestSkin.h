#pragma once
// Builds small skin containers for the window tests: window images with
// their alpha, captions, drag areas, fonts, rectangles and accelerators,
// each stored compressed as the skins store them.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/base/BlobCodec.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/container/ResourceContainer.h"
#include "framework/windows/AcceleratorRecord.h"
#include "framework/windows/SkinImageBlob.h"
#include "platform/sys_control.h"

// Colour of a pixel as 0xAABBGGRR.
using PixelFunction = std::function<uint32_t(int x, int y)>;

class TestSkin {
public:
    explicit TestSkin(const std::string& name)
    {
        // The process id keeps parallel runs (and suites with equal test names) apart.
        m_path =
            std::filesystem::temp_directory_path() / ("qx_skin_" + std::to_string(getpid()) + "_" + name + ".qxs4");
        std::filesystem::remove(m_path);
        m_open = m_container.Open(String(WindowsPath().c_str()), kCreate);
    }
    ~TestSkin()
    {
        (void)m_container.Close();  // a test that needs the file whole calls Close() itself
        std::filesystem::remove(m_path);
    }

    bool IsOpen() const { return m_open; }
    std::string WindowsPath() const { return qx_sys_windows_path(m_path.c_str()); }
    const std::filesystem::path& LinuxPath() const { return m_path; }
    ResourceContainer& Container() { return m_container; }
    bool Close() { return m_container.Close(); }

    // Every folder on the way to `path` (its last part excluded).
    void MakeParents(const std::string& path)
    {
        for (size_t at = path.find('>'); at != std::string::npos; at = path.find('>', at + 1)) {
            const String parent(path.substr(0, at).c_str());
            if (m_container.GetType(parent) != kFolder)
                (void)m_container.CreateFolder(parent);  // without it the write that follows fails and says so
        }
    }
    bool Folder(const std::string& path)
    {
        MakeParents(path + ">x");
        return m_container.GetType(String(path.c_str())) == kFolder;
    }
    bool Compressed(const std::string& path, const uint8_t* data, uint32_t size)
    {
        BlobCodec codec;
        codec.SetMode(kBlobCompressBest);
        MemoryBuffer packed;
        codec.SetInput(data, size);
        codec.SetOutput(&packed);
        if (!codec.Process())
            return false;
        MakeParents(path);
        return m_container.SetBlob(String(path.c_str()), packed.GetData(), packed.GetSize());
    }
    bool Raw(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        MakeParents(path);
        return m_container.SetBlob(String(path.c_str()), bytes.data(), uint32_t(bytes.size()));
    }
    // A skin image of `planes` planes (4: R, G, B, A from the function; 1: its alpha byte).
    bool Image(const std::string& path, PixelRect rect, uint32_t planes, const PixelFunction& pixel)
    {
        const size_t w = size_t(rect.Width());
        const size_t h = size_t(rect.Height());
        std::vector<uint8_t> data(planes * w * h);
        for (size_t y = 0; y < h; ++y)
            for (size_t x = 0; x < w; ++x) {
                const uint32_t c = pixel(int(x), int(y));
                for (uint32_t p = 0; p < planes; ++p) {
                    const uint32_t byte = planes == 1 ? 3 : p;
                    data[p * w * h + y * w + x] = uint8_t(c >> (8 * byte));
                }
            }
        MemoryBuffer blob;
        return SkinImageBlob::Encode(rect, planes, data.data(), blob) &&
               Compressed(path, blob.GetData(), blob.GetSize());
    }
    bool Window(const std::string& name, int w, int h, const PixelFunction& pixel)
    {
        return Image("UIResources>Windows>" + name + ">Background", {0, 0, w, h}, 4, pixel);
    }
    bool Rect(const std::string& name, int16_t left, int16_t top, int16_t right, int16_t bottom)
    {
        const std::string base = "UIResources>Rects>" + name;
        MakeParents(base + ">x");
        return m_container.SetShort(String((base + ">Rect Left").c_str()), left) &&
               m_container.SetShort(String((base + ">Rect Top").c_str()), top) &&
               m_container.SetShort(String((base + ">Rect Right").c_str()), right) &&
               m_container.SetShort(String((base + ">Rect Bottom").c_str()), bottom);
    }
    bool Font(const std::string& name, const MemoryBuffer& raw)
    {
        return Compressed("UIResources>Fonts>" + name, raw.GetData(), raw.GetSize());
    }
    bool Accelerators(const std::vector<AcceleratorRecord>& records)
    {
        std::vector<uint8_t> bytes(records.size() * AcceleratorRecord::kSize);
        for (size_t i = 0; i < records.size(); ++i)
            records[i].Write(bytes.data() + i * AcceleratorRecord::kSize);
        return Compressed("UIResources>Accelerators", bytes.data(), uint32_t(bytes.size()));
    }

private:
    std::filesystem::path m_path;
    ResourceContainer m_container;
    bool m_open = false;
};
