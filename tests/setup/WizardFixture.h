#pragma once
// Runs Pellick's wizard in-process over a copy of the built setup container
// in a fresh drives root, worked by the test's steps (support/IdleSteps.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/container/ResourceContainer.h"
#include "framework/controls/StaticText.h"
#include "framework/windows/SkinElementLocator.h"
#include "platform/driver.h"
#include "platform/sys_fixture.h"
#include "setup/pellick/SetupApp.h"
#include "support/IdleSteps.h"

class WizardTest : public SysTest {
protected:
    using Step = IdleStep;

    void SetUp() override
    {
        SysTest::SetUp();
        qx::driver::Reset();
    }

    void TearDown() override
    {
        qx::driver::SetIdleHook(nullptr);
        m_app.reset();
        qx::driver::Reset();
        SysTest::TearDown();
    }

    // A copy of the built container in the drives root (C:\setup.qxs4),
    // changed by `edit` when one is given.
    std::string Container(const std::function<void(ResourceContainer&)>& edit = nullptr)
    {
        MakeFolder("C");
        const std::string copy = Disk("C/setup.qxs4");
        std::filesystem::copy_file(QX_PELLICK_CONTAINER, copy, std::filesystem::copy_options::overwrite_existing);
        if (edit) {
            ResourceContainer container;
            EXPECT_TRUE(container.Open("C:\\setup.qxs4", kReadWrite));
            edit(container);
            EXPECT_TRUE(container.Close());
        }
        return "C:\\setup.qxs4";
    }

    // The application over a container, global, with its payload list read.
    bool MakeApp(const std::string& container)
    {
        m_app = std::make_unique<SetupApp>();
        SkinApp::SetGlobal(m_app.get());
        return m_app->OpenSkinFromFile(container.c_str(), true) && m_app->ReadDeployList();
    }

    // Makes the window without running its loop (for what OnCreate decides).
    bool CreateWindowOnly()
    {
        return Window().CreateFromSkin(SetupWindow::kSkinName, kUnsetCoord, kUnsetCoord, nullptr);
    }

    // Runs the wizard until its window is gone (IdleSteps.h).
    int Run(std::vector<Step> steps)
    {
        return RunWithSteps(steps, [this] { return m_app->RunWizard(); });
    }

    SetupWindow& Window() { return m_app->GetWindow(); }
    SkinControl* Control(SetupWindow::Control control) { return Window().GetControlOf(control); }
    // Shown: enabled; greyed and hidden controls are disabled, at opacity 80 and 0.
    bool Shown(SetupWindow::Control control)
    {
        SkinControl* item = Control(control);
        return item && item->IsEnabled();
    }
    bool Greyed(SetupWindow::Control control)
    {
        SkinControl* item = Control(control);
        return item && !item->IsEnabled() && item->GetDisabledOpacity() == SetupWindow::kGreyOpacity;
    }
    std::string Text(SetupWindow::Control control)
    {
        auto* text = static_cast<StaticText*>(Control(control));
        return text ? text->GetText().CStr() : "";
    }

    void Click(SetupWindow::Control control)
    {
        SkinControl* item = Control(control);
        ASSERT_NE(item, nullptr);
        POINT point{};
        ASSERT_TRUE(SkinElementLocator::FindScreenCentre(Window(), item->GetName(), point)) << item->GetName();
        qx::driver::Click(point.x, point.y);
    }

    // The intro, then Agree: the destination page 100 ms later.
    std::vector<Step> ToDestination()
    {
        return {{4600, [this] { Click(SetupWindow::kAgree); }}, {100, nullptr}};
    }

    std::unique_ptr<SetupApp> m_app;
};
