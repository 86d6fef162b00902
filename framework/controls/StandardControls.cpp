/*
 * Fills the control factory with one creator function per control type, keyed by the type
 * constant. No control is built here: a creator runs only when it is called later through its
 * pointer, and what it yields is default-constructed, with its skin still to be loaded by the
 * control's Create.
 */
#include "framework/controls/StandardControls.h"

#include <new>

#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Edit.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/Ruler.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "framework/windows/ControlFactory.h"

namespace {

// T needs a default constructor and a conversion to SkinControl, so that all instantiations share
// one signature. When the allocation fails the result is null, not an exception.
template <class T>
SkinControl* Make()
{
    // The factory hands the control to its window, which owns it.
    return new (std::nothrow) T();
}

}  // namespace

void RegisterStandardControls()
{
    ControlFactory::Register(kControlButton, &Make<Button>);
    ControlFactory::Register(kControlCheckBox, &Make<CheckBox>);
    ControlFactory::Register(kControlRadioButton, &Make<RadioButton>);
    ControlFactory::Register(kControlEdit, &Make<Edit>);
    ControlFactory::Register(kControlProgressBar, &Make<ProgressBar>);
    ControlFactory::Register(kControlStaticImage, &Make<StaticImage>);
    ControlFactory::Register(kControlStaticText, &Make<StaticText>);
    ControlFactory::Register(kControlRuler, &Make<Ruler>);
    ControlFactory::Register(kControlScrollBar, &Make<ScrollBar>);
    ControlFactory::Register(kControlListBox, &Make<ListBox>);
    ControlFactory::Register(kControlSlider, &Make<Slider>);
}
