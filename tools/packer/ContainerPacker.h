#pragma once
// Builds containers from descriptions and looks into any container: lists
// its paths, dumps it as a description (which builds the same records
// again), verifies its digest and every record.
#include <string>

#include "tools/packer/PackDescription.h"

class ContainerPacker {
public:
    // Writes the plain form with its digest, or the indexed form.
    [[nodiscard]] bool Build(const PackDescription& description, const std::string& output, bool indexed);
    [[nodiscard]] bool List(const std::string& container, std::string& out);
    [[nodiscard]] bool Dump(const std::string& container, std::string& out);
    // The digest, then every record read back; `out` says what was found.
    [[nodiscard]] bool Verify(const std::string& container, std::string& out);

    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& message);

    std::string m_error;
};
