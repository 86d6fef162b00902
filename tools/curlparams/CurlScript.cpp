/*
 * Encodes the stored form of a parameter block into text pieces with ScriptedParams and saves them
 * as the keyed text items of a ScriptDescriptor, one item for each piece in order.
 */
#include "tools/curlparams/CurlScript.h"

#include "framework/host/ScriptedParams.h"
#include "hostapi/HostCallbacks.h"
#include "tools/filterhost/ScriptDescriptor.h"

bool CurlScript::Write(const std::string& path, const CurlParams& params, std::string& error)
{
    uint8_t block[CurlParams::kStoredSize];
    params.Store(block);
    ScriptedParams scripted;
    if (!scripted.Encode(block, sizeof block)) {
        error = "the parameter block cannot be encoded";
        return false;
    }
    ScriptDescriptor descriptor;
    for (uint32_t i = 0; i < scripted.GetPieceCount(); ++i) {
        uint8_t text[256];
        scripted.GetPiece(i, text);
        DescriptorItem item;
        item.key = ScriptedParams::PieceKey(i);
        item.type = kDescTypeText;
        // text[0] is the length: bytes 3, a, b, c give the value abc.
        item.value.assign(text + 1, text + 1 + text[0]);
        descriptor.items.push_back(std::move(item));
    }
    return descriptor.Save(path, error);
}
