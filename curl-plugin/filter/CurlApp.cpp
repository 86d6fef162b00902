/*
 * Registers the standard controls at construction and answers hint requests from CurlHints.
 */
#include "curl-plugin/filter/CurlApp.h"

#include "curl-plugin/filter/CurlHints.h"
#include "framework/controls/StandardControls.h"

CurlApp::CurlApp() : PluginApp(Shadows::kByMarkerFile)
{
    RegisterStandardControls();
}

CurlApp::~CurlApp() = default;

const char* CurlApp::GetHint(const char* windowName, const char* elementName, uint8_t /*mode*/,
                             uint8_t controlType) const
{
    // Find takes the element name first, the reverse of this method's order.
    return CurlHints::Find(elementName, windowName, controlType);
}
