// libFuzzer target: a jigsaw document (.vxdc) read from disk as the main
// window's Load Document does: the file is refused with its message or
// gives a blob that reads whole or is malformed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzInputFile.h"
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
    static const std::string path = fuzz_input::PathFor("document-fuzz", ".vxdc");
    if (!fuzz_input::Write(path, data, size))
        return 0;
    File file;
    if (!file.Open(String(path.c_str()), kFileRead))
        return 0;
    MemoryBuffer blob;
    const DocumentFile::ReadResult result = DocumentFile::Read(file, blob);
    (void)file.Close();
    Check((result == DocumentFile::ReadResult::kOk) == (DocumentFile::MessageFor(result) == nullptr));
    if (result != DocumentFile::ReadResult::kOk) {
        Check(blob.IsEmpty());
        return 0;
    }
    Check(size >= 10 && blob.GetSize() == size - 6);
    LayoutBlob::Contents contents;
    (void)LayoutBlob::Read(blob.GetData(), blob.GetSize(), contents);
    return 0;
}
