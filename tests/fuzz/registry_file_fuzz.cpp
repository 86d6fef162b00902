// The registry file's reader: every input is refused cleanly or reads into a
// tree that writes back to the same bytes. Inputs count twice: as a whole
// file, and as a body that gets a valid header, so that the checksum does
// not keep the fuzzer at the door.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/RegistryFile.h"

namespace {

void Check(const std::vector<uint8_t>& bytes)
{
    qxsys::RegistryTree tree;
    std::string problem;
    if (!qxsys::RegistryFile::Decode(bytes, tree, problem)) {
        if (problem.empty())
            std::abort();
        return;
    }
    const std::vector<uint8_t> written = qxsys::RegistryFile::Encode(tree);
    qxsys::RegistryTree again;
    if (!qxsys::RegistryFile::Decode(written, again, problem) || qxsys::RegistryFile::Encode(again) != written)
        std::abort();
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Check(std::vector<uint8_t>(data, data + size));
    std::vector<uint8_t> wrapped = {'Q', 'X', 'R', 'E', 'G', 'V', '0', '1'};
    PutU32(wrapped, static_cast<uint32_t>(size));
    PutU32(wrapped, qxsys::Crc32(data, size));
    wrapped.insert(wrapped.end(), data, data + size);
    Check(wrapped);
    return 0;
}
