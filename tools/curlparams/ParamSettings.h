#pragma once
#include <string>

#include "curl-plugin/CurlParams.h"

// NAME=VALUE settings of a Quendle2 parameter block, as the demo and people
// type them: "angle=300", "mode=fold", "back=file-resize", "back-file=C.png".
class ParamSettings {
public:
    // Page size for turning a radius in pixels into the stored percent.
    void SetPage(int32_t width, int32_t height)
    {
        m_width = width;
        m_height = height;
    }
    // False with a message for an unknown name or a value out of range or not
    // whole where the setting is; the message names the setting as typed.
    [[nodiscard]] bool Apply(CurlParams& params, const std::string& setting, std::string& error) const;
    static const char* Help();

private:
    // name: the setting as typed ("back-color"); what: its part after the side ("-color").
    [[nodiscard]] bool ApplySide(PageContent& side, const std::string& name, const std::string& what,
                                 const std::string& value, std::string& error) const;

    int32_t m_width = 800;
    int32_t m_height = 600;
};
