#pragma once

#include "ui/DialogBuilder.h"
#include "ui/LayoutTagTable.h"
#include "ui/Notify.h"

#include <QDialog>
#include <QPoint>

// The base of the program's windows: a frameless window whose content is a
// layout from the skin folder, whose controls report to its Notify, and that
// can be dragged by any spot that is not a control. The first time it is
// shown it reports "windowinit" to itself.
class CWindowBase : public QDialog, public INotifyUI
{
    Q_OBJECT

public:
    explicit CWindowBase(QWidget *parent = nullptr);
    ~CWindowBase() override;

    // Builds the window's layout (resource id or path); false when the layout
    // is missing or broken. The window takes the layout's size.
    bool Create(const QString &layout);
    QWidget *Root() const { return m_root; }

    template <class T = QWidget> T *FindControl(const QString &name) const
    {
        return m_root != nullptr ? m_root->findChild<T *>(name) : nullptr;
    }

    void Notify(TNotifyUI &msg) override;

    // Closes a modal run with result.
    void Close(int result) { done(result); }

    // The display DPI the window is drawn for (96 at first).
    int Dpi() const { return m_dpi; }
    // The layout's own size (at 96 DPI).
    QSize BaseSize() const { return m_baseSize; }
    // Accepts 48, 72, 96, 120, 144, 168 and 192; returns false (and keeps
    // the current DPI) for anything else.
    bool SetDpi(int dpi);

protected:
    // After the layout is built (controls can be looked up).
    virtual void InitWindow() {}
    // The tag table for custom controls and sub-layouts.
    virtual IDialogBuilderCallback *Callback() { return &m_tags; }

    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    CLayoutTagTable m_tags;
    QWidget *m_root = nullptr;
    QSize m_baseSize;
    int m_dpi = 96;
    bool m_initSent = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
