#include "ui/DevicePictureUI.h"

#include "ui/SkinResources.h"

#include <QFile>
#include <QXmlStreamReader>

CDevicePictureUI::CDevicePictureUI(QWidget *parent) : CLazyLayoutUI(QString(), parent) {}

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

std::vector<CDevicePictureUI::ButtonName>
CDevicePictureUI::ReadButtonNames(const QByteArray &layout)
{
    std::vector<ButtonName> names;
    QXmlStreamReader xml(layout);
    // Depth of the widget elements open, and of the button among them.
    int depth = 0;
    int buttonDepth = -1;
    QString property;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("widget")) {
                ++depth;
                const auto attributes = xml.attributes();
                const QString name = attributes.value(QLatin1String("name")).toString();
                if (buttonDepth < 0 &&
                    attributes.value(QLatin1String("class")) == QLatin1String("DeviceKeyButton") &&
                    !name.isEmpty()) {
                    names.push_back({name.toStdString(), false});
                    buttonDepth = depth;
                }
            } else if (xml.name() == QLatin1String("property")) {
                property = xml.attributes().value(QLatin1String("name")).toString();
            } else if (xml.name() == QLatin1String("bool") && buttonDepth == depth &&
                       property == QLatin1String("visible")) {
                names.back().hidden = xml.readElementText() == QLatin1String("false");
            }
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("widget")) {
                if (depth == buttonDepth)
                    buttonDepth = -1;
                --depth;
            } else if (xml.name() == QLatin1String("property")) {
                property.clear();
            }
            break;
        default:
            break;
        }
    }
    return names;
}
