#pragma once
// What a host reads from a plug-in's property list before it loads the
// code: kind, name, category, interface version, entry point, image modes
// and filter cases.
#include <cstdint>
#include <string>
#include <vector>

class PiplInfo {
public:
    // Parses the resource bytes; false with a message for a damaged list.
    [[nodiscard]] bool Parse(const uint8_t* data, size_t size, std::string& error);

    uint32_t kind = 0;
    std::string name;
    std::string category;
    uint32_t interfaceVersion = 0;
    std::string entryPoint;
    bool hasModes = false;
    uint32_t modeBits = 0;
    bool hasFilterCases = false;
    // Input handling of filter cases 1-7 (0: cannot filter).
    uint8_t filterCaseInput[7] = {};

    // Whether a host may run the plug-in on this document; why not, else.
    bool Accepts(int16_t imageMode, int16_t filterCase, std::string& why) const;
    // A host refuses plug-ins that are no filters or have no entry point.
    bool IsRunnableFilter(std::string& why) const;

private:
    [[nodiscard]] bool TakeProperty(uint32_t key, const uint8_t* data, uint32_t length, std::string& error);
};
