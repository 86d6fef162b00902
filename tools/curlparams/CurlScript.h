#pragma once
#include <string>

#include "curl-plugin/CurlParams.h"

// A Quendle2 parameter block as the scripting descriptor filterhost keeps
// between runs: the form a recorded action plays back.
class CurlScript {
public:
    // False with a message when the block cannot be encoded or the file
    // cannot be written.
    [[nodiscard]] static bool Write(const std::string& path, const CurlParams& params, std::string& error);
};
