#pragma once

#include "ui/LazyLayoutUI.h"

#include <string>
#include <vector>

// The picture of a device page: the device drawn with its key buttons and
// lights (the keyboard has 125 of each). It is built when the page is first
// shown or a button is first needed; until then the page answers from the
// names its layout holds. Its lights are drawn by one layer (CLightLayerUI).
class CDevicePictureUI : public CLazyLayoutUI
{
    Q_OBJECT
public:
    struct ButtonName
    {
        std::string name;
        bool hidden = false; // hidden until shown
    };

    explicit CDevicePictureUI(QWidget *parent = nullptr);

    // The key buttons and lights the picture's layout holds, in its order,
    // read from the layout without building it.
    const std::vector<ButtonName> &ButtonNames() const;

    // The same, read from the text of a layout.
    static std::vector<ButtonName> ReadButtonNames(const QByteArray &layout);

protected:
    // Gives the lights their layer.
    void OnContentBuilt() override;

private:
    mutable bool m_namesRead = false;
    mutable std::vector<ButtonName> m_names;
};
