// Pellick's entry: the application object made at load time, then WinMain
// under the driver's options (framework/driver/ProgramRunner.h).
#include <new>

#include "framework/driver/ProgramRunner.h"
#include "setup/pellick/SetupApp.h"

namespace {

// Null when the allocation fails: WinMain then runs nothing.
SkinApp* MakeApplication()
{
    SkinApp* app = new (std::nothrow) SetupApp();
    SkinApp::SetGlobal(app);
    return app;
}

SkinApp* const g_application = MakeApplication();

// The windows a UI script works, as --help lists them.
const char* const kWindows =
    "Pellick's window, Main, is a wizard of pages: the system check, the licence (Agree, Cancel,\n"
    "AgreementScroll), the destination (EditPlace, the folder field: click it and type; Browse,\n"
    "AddIcons, ReadMe, Install, Cancel), the read-me (Back), the install (Progress) and the end\n"
    "(Finish). Its message boxes and the folder browser take answer message BUTTON and answer\n"
    "folder PATH.\n";

}  // namespace

int main(int argc, char** argv)
{
    return ProgramRunner("Pellick", kWindows).Main(argc, argv);
}
