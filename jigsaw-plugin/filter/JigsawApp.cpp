/*
 * Ties the plug-in application to one filter object: the constructor registers the standard
 * controls and sets the filter as the bridge, and windows find the application again through
 * GetJigsawApp. The filter is held by reference, so it must outlive the application.
 */
#include "jigsaw-plugin/filter/JigsawApp.h"

#include <utility>

#include "framework/controls/StandardControls.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/filter/JigsawHints.h"

JigsawApp::JigsawApp(JigsawFilter& filter) : PluginApp(Shadows::kAlways), m_filter(filter)
{
    RegisterStandardControls();
    SetBridge(&filter);
}

JigsawApp::~JigsawApp() = default;

JigsawApp* JigsawApp::GetJigsawApp()
{
    return dynamic_cast<JigsawApp*>(SkinApp::GetGlobal());
}

void JigsawApp::SetDialogWindow(std::unique_ptr<JigsawDialogWindow> window)
{
    m_mainWindow = std::move(window);
    // Null is allowed and leaves the application without a main window.
    if (m_mainWindow != nullptr)
        m_mainWindow->SetFilter(&m_filter);
}

const char* JigsawApp::GetHint(const char* windowKey, const char* elementName, uint8_t mode, uint8_t controlType) const
{
    return JigsawHints::Find(windowKey, elementName, mode, controlType);
}
