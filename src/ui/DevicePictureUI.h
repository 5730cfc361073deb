#pragma once

#include "ui/LazyLayoutUI.h"

#include <string>
#include <vector>

// The picture of a device page: the device drawn with its key and light
// buttons (the keyboard's alone has some 250). It is built when the page is
// first shown or a button is first needed; until then the page answers from
// the names its layout holds.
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

    // The key and light buttons the picture's layout holds, in its order,
    // read from the layout without building it.
    const std::vector<ButtonName> &ButtonNames() const;

    // The same, read from the text of a layout.
    static std::vector<ButtonName> ReadButtonNames(const QByteArray &layout);

private:
    mutable bool m_namesRead = false;
    mutable std::vector<ButtonName> m_names;
};
