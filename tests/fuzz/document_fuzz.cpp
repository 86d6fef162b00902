// libFuzzer target: a jigsaw document (.vxdc) read from disk as the main
// window's Load Document does: the file is refused with its message or
// gives a blob that reads whole or is malformed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/base/File.h"
#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/files/DocumentFile.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const std::string path = "/tmp/qx-document-fuzz-" + std::to_string(getpid()) + ".vxdc";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    File file;
    if (!file.Open(String(path.c_str()), kFileRead))
        return 0;
    MemoryBuffer blob;
    const DocumentFile::ReadResult result = DocumentFile::Read(file, blob);
    file.Close();
    Check((result == DocumentFile::ReadResult::kOk) == (DocumentFile::MessageFor(result) == nullptr));
    if (result != DocumentFile::ReadResult::kOk) {
        Check(blob.IsEmpty());
        return 0;
    }
    Check(size >= 10 && blob.GetSize() == size - 6);
    LayoutBlob::Contents contents;
    LayoutBlob::Read(blob.GetData(), blob.GetSize(), contents);
    return 0;
}
