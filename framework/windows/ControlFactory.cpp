/*
 * Keeps one creator function per control type in a table that Register fills and Create calls. The
 * type byte is the index, and with 256 entries no value can fall outside. Registration has to come
 * before creation, as a type without a creator yields null.
 */
#include "framework/windows/ControlFactory.h"

#include "framework/windows/ControlCodes.h"
#include "framework/windows/SkinControl.h"

namespace {

ControlFactory::Creator g_creators[256] = {};

}  // namespace

const char* ControlFactory::GetSkinFolder(uint8_t type)
{
    switch (type) {
    case kControlSlider: return "UIResources>Sliders>%s";
    case kControlStaticImage: return "UIResources>Static Images>%s";
    case kControlStaticText: return "UIResources>Static Texts>%s";
    case kControlProgressBar: return "UIResources>Progresses>%s";
    case kControlButton: return "UIResources>Buttons>%s";
    case kControlRadioButton: return "UIResources>Radio Buttons>%s";
    case kControlCheckBox: return "UIResources>Check Boxes>%s";
    case kControlEdit: return "UIResources>Edits>%s";
    case kControlScrollBar: return "UIResources>Scroll Bars>%s";
    case kControlListBox: return "UIResources>Lists>%s";
    // Rulers share the static images' folder.
    case kControlRuler: return "UIResources>Static Images>%s";
    default: return nullptr;
    }
}

void ControlFactory::Register(uint8_t type, Creator creator)
{
    // A type without a skin folder, such as kControlImageView, is ignored; registering a type
    // again replaces its creator.
    if (GetSkinFolder(type))
        g_creators[type] = creator;
}

bool ControlFactory::CanCreate(uint8_t type)
{
    return g_creators[type] != nullptr;
}

std::unique_ptr<SkinControl> ControlFactory::Create(uint8_t type)
{
    Creator creator = g_creators[type];
    return std::unique_ptr<SkinControl>(creator ? creator() : nullptr);
}
