#pragma once

#include <QFrame>

// A row of a list that holds controls of its own. It is hot while the mouse
// is over it and can be selected; selecting a row clears the other rows of
// the same list unless Ctrl is held. It reports "itemselect" when it becomes
// selected, "itemclick" on release, "itemactivate" on a double click or
// Return, "return" on Return and "menu" on a context-menu request. The
// "hot" and "selected" properties are there for the style sheet.
class CListContainerElementUI : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool hot READ IsHot)
    Q_PROPERTY(bool selected READ IsSelected)

public:
    explicit CListContainerElementUI(QWidget *parent = nullptr);

    bool IsHot() const { return m_hot; }
    bool IsSelected() const { return m_selected; }
    // Selects the row (clearing its siblings unless addToSelection).
    void Select(bool selected = true, bool addToSelection = false);
    void Activate();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    void SetHot(bool hot);

private:
    void Repolish();

    bool m_hot = false;
    bool m_selected = false;
};
