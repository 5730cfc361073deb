#pragma once

#include "ui/LazyLayoutUI.h"

#include <QLabel>
#include <QPointer>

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
    // A hidden picture lets its large images and the drawings its keys and
    // lights keep go, and takes them back when shown again: only the page on
    // screen keeps its device drawn.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    mutable bool m_namesRead = false;
    std::vector<QPointer<QLabel>> m_released;
    mutable std::vector<ButtonName> m_names;
};
