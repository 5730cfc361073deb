#pragma once

#include "ui/ListContainerElementUI.h"

// A plain list row that draws a one-pixel frame in the accent colour while
// the mouse is over it and it is not selected.
class CCloudShareListItemUI : public CListContainerElementUI
{
    Q_OBJECT

public:
    explicit CCloudShareListItemUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("CloudShareListItemUI"); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
