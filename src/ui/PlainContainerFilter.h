#pragma once

#include <QObject>

class QWidget;

// Keeps plain containers away from the style sheet's style. On this toolkit
// every widget the style sheet's style is asked about costs some 8 KiB that
// it keeps for as long as the widget lives (its table of looks by state is
// made with room for 48 states), though a container that only lays out its
// children draws nothing. A container watched here declines its polish, and
// so is never passed to the style, unless a style sheet can give it a look of
// its own: a "styleClass" or style sheet of its own, its name after a "#" or
// one of its dynamic properties in brackets in the sheets that reach it.
// Otherwise it takes its colours and font from its parent, as its children
// then do, which is what the sheet's rules for every widget give it too.
//
// Its layout must not leave the spacing to the style; the layouts give it.
class CPlainContainerFilter : public QObject
{
public:
    static void Watch(QWidget *container);

    // True when a style sheet reaching container may give it a look.
    static bool MayBeStyled(const QWidget *container);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static CPlainContainerFilter &Instance();
};
