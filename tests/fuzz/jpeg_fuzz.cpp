// libFuzzer target: the JPEG reader on any bytes, from memory.
#include "ImageFuzz.h"
#include "framework/imaging/JpegReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    image_fuzz::Run<JpegReader>(data, size);
    return 0;
}
