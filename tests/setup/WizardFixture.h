#pragma once
// Runs Pellick's wizard in-process over a copy of the built setup container
// in a fresh drives root. The test's steps run one per idle turn of the
// wizard's message loop, each after its wait on the virtual clock.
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

class WizardTest : public SysTest {
protected:
    struct Step {
        uint32_t waitMs = 0;
        std::function<void()> action;
        bool whenAsked = false;  // runs while a system dialog waits for its answer
    };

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

    // Runs the wizard until its window is gone. When the steps have run out,
    // the window is asked to close every two seconds.
    int Run(std::vector<Step> steps)
    {
        size_t next = 0;
        uint32_t left = steps.empty() ? 0 : steps[0].waitMs;
        uint32_t sinceClose = 0;
        int closes = 0;
        qx::driver::SetIdleHook([&](qx::driver::IdleContext context) {
            const bool asked = context == qx::driver::IdleContext::SystemUi;
            if (next < steps.size() && asked != steps[next].whenAsked) {
                if (!asked)
                    return false;  // the dialog the step waits for has not come yet
                ADD_FAILURE() << "a system dialog asks, but step " << next << " does not answer it";
                qx::driver::Answer byDefault;
                qx::driver::QueueAnswer(qx::driver::WaitingUi(), byDefault);
                return true;
            }
            if (context != qx::driver::IdleContext::GetMessage && !asked)
                return false;
            if (left > 0) {
                const uint32_t step = std::min<uint32_t>(left, 10);
                qx::driver::AdvanceClock(step);
                left -= step;
                return true;
            }
            if (next < steps.size()) {
                if (steps[next].action)
                    steps[next].action();
                ++next;
                left = next < steps.size() ? steps[next].waitMs : 0;
                return true;
            }
            if (asked)
                return false;
            sinceClose += 10;
            qx::driver::AdvanceClock(10);
            if (sinceClose >= 2000) {
                sinceClose = 0;
                if (++closes > 20) {
                    ADD_FAILURE() << "the wizard does not close";
                    Window().SkinWindow::Destroy();
                } else {
                    PostMessageA(Window().GetHwnd(), WM_CLOSE, 0, 0);
                }
            }
            return true;
        });
        const int result = m_app->RunWizard();
        qx::driver::SetIdleHook(nullptr);
        EXPECT_EQ(next, steps.size()) << "the wizard ended before every step ran";
        return result;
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
