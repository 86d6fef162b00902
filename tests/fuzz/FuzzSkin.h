#pragma once
// A skin container written to a file of this process, for the targets that
// read their input the way the plug-ins read a skin lying beside them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/base/BlobCodec.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/container/ResourceContainer.h"

class FuzzSkin {
public:
    explicit FuzzSkin(const char* name)
        : m_path("/tmp/qx-" + std::string(name) + "-" + std::to_string(getpid()) + ".qxs4")
    {
        std::remove(m_path.c_str());
        m_open = m_container.Open(String(m_path.c_str()), kCreate);
    }
    ~FuzzSkin()
    {
        (void)m_container.Close();  // the file is thrown away next
        std::remove(m_path.c_str());
    }

    bool IsOpen() const { return m_open; }
    String Path() const { return String(m_path.c_str()); }
    bool Close() { return m_container.Close(); }

    // The blob at `path`, packed as skins store their blobs unless `raw`
    // (an empty blob is stored as it is: there is nothing to pack).
    bool Blob(const std::string& path, const uint8_t* data, uint32_t size, bool raw)
    {
        MakeParents(path);
        if (raw || size == 0)
            return m_container.SetBlob(String(path.c_str()), data, size);
        MemoryBuffer packed;
        BlobCodec codec;
        codec.SetMode(kBlobCompressFast);
        codec.SetInput(data, size);
        codec.SetOutput(&packed);
        if (!codec.Process())
            return false;
        return m_container.SetBlob(String(path.c_str()), packed.GetData(), packed.GetSize());
    }

    bool Short(const std::string& path, int16_t value)
    {
        MakeParents(path);
        return m_container.SetShort(String(path.c_str()), value);
    }
    bool Int(const std::string& path, int32_t value)
    {
        MakeParents(path);
        return m_container.SetInt(String(path.c_str()), value);
    }
    bool Byte(const std::string& path, uint8_t value)
    {
        MakeParents(path);
        return m_container.SetByte(String(path.c_str()), value);
    }

private:
    void MakeParents(const std::string& path)
    {
        for (size_t at = path.find('>'); at != std::string::npos; at = path.find('>', at + 1)) {
            const String parent(path.substr(0, at).c_str());
            if (m_container.GetType(parent) != kFolder)
                (void)m_container.CreateFolder(parent);  // a refused folder fails the write below, as fuzzing expects
            m_container.ClearError();
        }
    }

    std::string m_path;
    ResourceContainer m_container;
    bool m_open = false;
};
