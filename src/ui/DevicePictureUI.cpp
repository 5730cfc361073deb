#include "ui/DevicePictureUI.h"

#include "ui/ControlUtil.h"
#include "ui/HeapTrimTimer.h"
#include "ui/LightLayerUI.h"
#include "ui/LightSpot.h"
#include "ui/SkinResources.h"

#include <QFile>
#include <cctype>
#include <string_view>

CDevicePictureUI::CDevicePictureUI(QWidget *parent) : CLazyLayoutUI(QString(), parent) {}

void CDevicePictureUI::OnContentBuilt()
{
    CLightLayerUI::Attach(Content());
}

void CDevicePictureUI::showEvent(QShowEvent *event)
{
    CLazyLayoutUI::showEvent(event);
    for (const QPointer<QLabel> &label : m_released)
        if (label != nullptr)
            ControlUtil::SetBkImage(label, ControlUtil::BkImage(label));
    m_released.clear();
}

void CDevicePictureUI::hideEvent(QHideEvent *event)
{
    CLazyLayoutUI::hideEvent(event);
    if (!IsBuilt() || Content() == nullptr)
        return;
    for (QLabel *label : Content()->findChildren<QLabel *>()) {
        if (!CSkinResources::IsLarge(label->pixmap()) || ControlUtil::BkImage(label).isEmpty())
            continue;
        label->clear();
        m_released.emplace_back(label);
    }
    const QList<QWidget *> spots = Content()->findChildren<QWidget *>();
    for (QWidget *widget : spots)
        if (auto *spot = dynamic_cast<ILightSpot *>(widget))
            spot->ForgetDrawings();
    if (!m_released.empty())
        CHeapTrimTimer::Request();
}

const std::vector<CDevicePictureUI::ButtonName> &CDevicePictureUI::ButtonNames() const
{
    if (!m_namesRead) {
        m_namesRead = true;
        QFile file(CSkinResources::Instance().LayoutPath(LayoutName()));
        if (file.open(QIODevice::ReadOnly))
            m_names = ReadButtonNames(file.readAll());
    }
    return m_names;
}

namespace {

// The value of attribute name in the text of one start tag ("" when absent).
std::string_view Attribute(std::string_view tag, std::string_view name)
{
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        // A whole attribute name: after a space, then optional spaces, "=".
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1])))
            continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            continue;
        const std::size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos)
            return {};
        return tag.substr(i + 1, end - i - 1);
    }
    return {};
}

// Whether the body of a button's element sets its "visible" property to false.
bool HiddenIn(std::string_view body)
{
    const std::size_t property = body.find("\"visible\"");
    if (property == std::string_view::npos)
        return false;
    const std::size_t value = body.find("<bool>", property);
    return value != std::string_view::npos && body.substr(value + 6).starts_with("false");
}

} // namespace

// The layouts are large (the keyboard's picture is some 80 KB) and only the
// buttons' names are wanted, so the text is scanned for the widget tags
// instead of being parsed whole.
std::vector<CDevicePictureUI::ButtonName>
CDevicePictureUI::ReadButtonNames(const QByteArray &layout)
{
    std::vector<ButtonName> names;
    const std::string_view text(layout.constData(), static_cast<std::size_t>(layout.size()));
    for (std::size_t at = text.find("<widget"); at != std::string_view::npos;
         at = text.find("<widget", at + 1)) {
        const std::size_t close = text.find('>', at);
        if (close == std::string_view::npos)
            break;
        const std::string_view tag = text.substr(at, close - at);
        if (const std::string_view cls = Attribute(tag, "class");
            cls != "DeviceKeyButton" && cls != "DeviceLight")
            continue;
        const std::string_view name = Attribute(tag, "name");
        if (name.empty())
            continue;
        // A button or light holds no widgets: its element ends at the next
        // end tag.
        const bool empty = tag.ends_with('/');
        const std::size_t end = empty ? close : text.find("</widget>", close);
        const bool hidden = !empty && HiddenIn(text.substr(close, end - close));
        names.push_back({std::string(name), hidden});
    }
    return names;
}
