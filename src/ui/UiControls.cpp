/*
 * Registers the program's custom widget classes with the control factory under their class names,
 * each paired with a creator that builds that class as a child of the parent the factory passes
 * in. UiStartup::Initialise calls it after the skin's resource map and fonts are loaded and before
 * the font table and style sheet are built.
 */
#include "ui/AudioRecordUI.h"
#include "ui/ChartViewUI.h"
#include "ui/CircleProgressUI.h"
#include "ui/CloudShareListItemUI.h"
#include "ui/ComboEditContainerElementUI.h"
#include "ui/ControlFactory.h"
#include "ui/DeviceKeyButtonUI.h"
#include "ui/DeviceLightUI.h"
#include "ui/DevicePictureUI.h"
#include "ui/HandImgButtonUI.h"
#include "ui/HandImgSelectButtonUI.h"
#include "ui/MpDevicePowerUI.h"
#include "ui/RedioMacroButtonUI.h"
#include "ui/RowHidingComboUI.h"
#include "ui/SelectPanelUI.h"
#include "ui/WndUI.h"

namespace {

// Builds a creator for T: a capture-free lambda that news a T under the given parent, so a
// non-null parent owns the result by Qt's parent-child rule.
template <class T> CControlFactory::Creator Make()
{
    return [](QWidget *parent) -> QWidget * { return new T(parent); };
}

} // namespace

// Must run before any layout that names these classes is built; the name strings are what the
// factory matches, so renaming one here breaks every layout that uses the old name.
void RegisterUiControls()
{
    CControlFactory &factory = CControlFactory::Instance();
    factory.RegistControl("CCircleProgressUI", Make<CCircleProgressUI>());
    factory.RegistControl("CChartViewUI", Make<CChartViewUI>());
    factory.RegistControl("CWndUI", Make<CWndUI>());
    factory.RegistControl("CSelectPanelUI", Make<CSelectPanelUI>());
    factory.RegistControl("CDeviceKeyButtonUI", Make<CDeviceKeyButtonUI>());
    factory.RegistControl("CDeviceLightUI", Make<CDeviceLightUI>());
    factory.RegistControl("CDevicePictureUI", Make<CDevicePictureUI>());
    factory.RegistControl("CCloudShareListItemUI", Make<CCloudShareListItemUI>());
    factory.RegistControl("CMpDevicePowerUI", Make<CMpDevicePowerUI>());
    factory.RegistControl("CComboEditContainerElementUI", Make<CComboEditContainerElementUI>());
    factory.RegistControl("CHandImgButtonUI", Make<CHandImgButtonUI>());
    factory.RegistControl("CHandImgSelectButtonUI", Make<CHandImgSelectButtonUI>());
    factory.RegistControl("CRedioMacroButtonUI", Make<CRedioMacroButtonUI>());
    factory.RegistControl("CAudioRecordUI", Make<CAudioRecordUI>());
    factory.RegistControl("CRowHidingComboUI", Make<CRowHidingComboUI>());
}
