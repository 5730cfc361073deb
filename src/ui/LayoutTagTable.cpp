/*
 * Resolves layout tags through two static tables: control tags to the class names the control
 * factory makes, and sub-layout tags to layout paths. CreateControl tries the control table first,
 * then the sub-layout table. A sub-layout is built by a fresh dialog builder with this table as
 * its callback, so tags inside it resolve the same way.
 */
#include "ui/LayoutTagTable.h"

#include "ui/ControlFactory.h"

#include <QWidget>
#include <utility>

namespace {

// Control tag to control factory class name.
const std::pair<const char *, const char *> kControlTags[] = {
    {"CircleProgress", "CCircleProgressUI"},
    {"SelectPanel", "CSelectPanelUI"},
    {"DevicePicture", "CDevicePictureUI"},
    {"DeviceKeyButton", "CDeviceKeyButtonUI"},
    {"DeviceLight", "CDeviceLightUI"},
    {"HandImgButton", "CHandImgButtonUI"},
    {"AudioRecord", "CAudioRecordUI"},
    {"HandImgSelectButton", "CHandImgSelectButtonUI"},
    {"RedioMacroButton", "CRedioMacroButtonUI"},
    {"ComboEditContainerElement", "CComboEditContainerElementUI"},
    {"RowHidingCombo", "CRowHidingComboUI"},
    {"IlvaneMousePadDevice", "CIlvaneMousePadDevice"},
    {"IlvaneHS6533Device", "CIlvaneHS6533Device"},
    {"IlvaneMouseDevice", "CIlvaneMouseDevice"},
    {"IlvaneKeyboardDevice", "CIlvaneKeyboardDevice"},
    {"DeviceProfile", "CDeviceProfileUI"},
    {"LightControl", "CLightControlUI"},
    {"MagicControl", "CMagicControlUI"},
    {"Voice6533Control", "CVoice6533ControlUI"},
    {"KeySetControl", "CKeySetControlUI"},
    {"ShootControl", "CShootControlUI"},
};

// Sub-layout tag to the path of the layout it expands into.
const std::pair<const char *, const char *> kLayoutTags[] = {
    {"DeviceProfileUI", "XML\\CustomControlXML\\DeviceProfile.xml"},
    {"LightSetControlUI", "XML\\CustomControlXML\\LightControl.xml"},
    {"Voice6533SetControlUI", "XML\\CustomControlXML\\Voice6533Control.xml"},
    {"MagicSetControlUI", "XML\\CustomControlXML\\MagicControl.xml"},
    {"KeySetControlUI", "XML\\CustomControlXML\\KeySetControl.xml"},
    {"MacroSetControlUI", "XML\\CustomControlXML\\MacroControl.xml"},
    {"ShootKeySetControlUI", "XML\\CustomControlXML\\ShootControl.xml"},
    {"VirtualSetControlUI", "XML\\CustomControlXML\\VirtualSet.xml"},
};

// Linear scan, case-insensitive, first match wins; e.g. "circleprogress" gives
// "CCircleProgressUI", and an unknown tag gives an empty string.
template <size_t N>
QString Lookup(const std::pair<const char *, const char *> (&table)[N], const QString &tag)
{
    for (const auto &[name, value] : table) {
        if (tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    }
    return {};
}

} // namespace

QString CLayoutTagTable::ClassForTag(const QString &tag)
{
    return Lookup(kControlTags, tag);
}

QString CLayoutTagTable::LayoutForTag(const QString &tag)
{
    return Lookup(kLayoutTags, tag);
}

QWidget *CLayoutTagTable::CreateControl(const QString &tag, QWidget *parent)
{
    // A control tag returns the factory's result directly, even when that is null; the sub-layout
    // table is not tried for it.
    if (const QString className = ClassForTag(tag); !className.isEmpty())
        return CControlFactory::Instance().CreateControl(className, parent);
    // The sub-layout is built under parent, and its own tags come back here.
    if (const QString layout = LayoutForTag(tag); !layout.isEmpty())
        return CDialogBuilder().Create(layout, this, parent);
    return nullptr;
}
