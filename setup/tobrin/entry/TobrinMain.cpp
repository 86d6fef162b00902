// Tobrin's entry: the application object made at load time, then WinMain
// under the driver's options (framework/driver/ProgramRunner.h).
#include <new>

#include "framework/driver/ProgramRunner.h"
#include "setup/tobrin/UninstallApp.h"

namespace {

// Null when the allocation fails: WinMain then runs nothing.
SkinApp* MakeApplication()
{
    SkinApp* app = new (std::nothrow) UninstallApp();
    SkinApp::SetGlobal(app);
    return app;
}

SkinApp* const g_application = MakeApplication();

}  // namespace

int main(int argc, char** argv)
{
    return ProgramRunner("Tobrin").Main(argc, argv);
}
