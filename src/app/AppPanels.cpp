/*
 * Fills the factory's instance with one creator per device-page panel, keyed by the class name the
 * layouts use to ask for it. Each creator builds its panel with new under the parent widget the
 * factory hands it, so that parent takes the panel.
 */
#include "app/AppPanels.h"

#include "headset/ui/MagicControlUI.h"
#include "headset/ui/Voice6533ControlUI.h"
#include "headset/ui/VirtualSurroundUI.h"
#include "assist/ui/ShootControlUI.h"
#include "keyboard/ui/KeyboardPerformanceUI.h"
#include "lighting/ui/ColorPaletteUI.h"
#include "lighting/ui/LightControlUI.h"
#include "macro/ui/KeySetControlUI.h"
#include "macro/ui/MacroControlUI.h"
#include "mouse/ui/MousePerformanceUI.h"
#include "mouse/ui/MousePointerUI.h"
#include "profile/ui/DeviceProfileUI.h"
#include "ui/ControlFactory.h"

namespace {

// T must be constructible from a QWidget pointer and convertible to QWidget*; the lambda captures
// nothing.
template <class T> CControlFactory::Creator Make()
{
    return [](QWidget *parent) -> QWidget * { return new T(parent); };
}

} // namespace

void RegisterPagePanels()
{
    CControlFactory &factory = CControlFactory::Instance();
    // Each key has to match the class string written in the layouts exactly.
    factory.RegistControl("CDeviceProfileUI", Make<CDeviceProfileUI>());
    factory.RegistControl("CMousePerformanceUI", Make<CMousePerformanceUI>());
    factory.RegistControl("CMousePointerUI", Make<CMousePointerUI>());
    factory.RegistControl("CKeyboardPerformanceUI", Make<CKeyboardPerformanceUI>());
    factory.RegistControl("CLightControlUI", Make<CLightControlUI>());
    factory.RegistControl("CColorPaletteUI", Make<CColorPaletteUI>());
    factory.RegistControl("CVoice6533ControlUI", Make<CVoice6533ControlUI>());
    factory.RegistControl("CMagicControlUI", Make<CMagicControlUI>());
    factory.RegistControl("CVirtualSurroundUI", Make<CVirtualSurroundUI>());
    factory.RegistControl("CMacroControlUI", Make<CMacroControlUI>());
    factory.RegistControl("CShootControlUI", Make<CShootControlUI>());
    factory.RegistControl("CKeySetControlUI", Make<CKeySetControlUI>());
}
