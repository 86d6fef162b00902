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

// The window a UI script works, as --help lists it.
const char* const kWindows =
    "Tobrin's window, Info, asks its question in Info_Text (Info_YES, Info_Cancel) and then\n"
    "reports there what it removed (Info_Cancel closes it).\n";

}  // namespace

int main(int argc, char** argv)
{
    return ProgramRunner("Tobrin", kWindows).Main(argc, argv);
}
