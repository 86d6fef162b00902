#pragma once
#include <cstdint>
#include <memory>

class SkinControl;

// Makes controls by type for SkinWindow::AddControl. The skin folder of each
// creatable type is fixed here; the control classes register their creators
// (the controls library does it in RegisterStandardControls) so that the
// window layer does not depend on them.
class ControlFactory {
public:
    typedef SkinControl* (*Creator)();

    // The skin path format ("UIResources>Buttons>%s") of a creatable type, or null.
    static const char* GetSkinFolder(uint8_t type);
    static void Register(uint8_t type, Creator creator);
    // Whether the type has a creator.
    static bool CanCreate(uint8_t type);
    // A new control of that type, or null when the type has no creator or
    // memory runs out.
    static std::unique_ptr<SkinControl> Create(uint8_t type);
};
