// The executables' entry: runs the global application that a static
// initialiser created, then deletes it.
#include "framework/windows/WinMain.h"

#include "framework/windows/SkinApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/)
{
    SkinApp* app = SkinApp::GetGlobal();
    if (!app)
        return -1;  // the application object could not be made
    app->SetInstance(instance);
    const int result = app->Run();
    SkinApp::SetGlobal(nullptr);
    delete app;
    return result;
}
