// libFuzzer target: opens any bytes as a container, from memory, from a file
// by name and from a file the caller opened, and reads every record it lists.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzInputFile.h"
#include "framework/base/File.h"
#include "framework/container/ResourceContainer.h"

namespace {

void ReadEverything(ResourceContainer& c)
{
    String path;
    uint32_t offset = 0;
    for (uint32_t i = 0; c.GetPathAt(i, path, offset); ++i) {
        uint8_t type = c.GetType(path);
        void* slot = nullptr;
        uint8_t scratch[8];
        // A damaged file may refuse any read; the sweep looks for crashes and leaks.
        (void)c.GetValue(path, (type == kString || type == kBlob) ? static_cast<void*>(&slot) : scratch);
        String text;
        MemoryBuffer blob;
        double d;
        (void)c.GetString(path, text);
        (void)c.GetBlob(path, blob);
        (void)c.GetDouble(path, d);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    ResourceContainer memory;
    if (memory.OpenFromMemory(data, static_cast<uint32_t>(size)))
        ReadEverything(memory);
    (void)memory.VerifyDigest(data, static_cast<uint32_t>(size));

    static const std::string path = fuzz_input::PathFor("container-fuzz");
    if (!fuzz_input::Write(path, data, size))
        return 0;
    ResourceContainer opened;
    if (opened.Open(path.c_str(), kReadOnly))
        ReadEverything(opened);
    File object;
    if (object.Open(String(path.c_str()), kFileRead)) {
        ResourceContainer attached;
        if (attached.OpenFromFileObject(&object, kReadOnly))
            ReadEverything(attached);
        (void)attached.Close();  // read only: nothing to write back
        (void)object.Close();
    }
    return 0;
}
