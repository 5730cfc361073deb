#pragma once

#include <QString>
#include <QWidget>

// A box whose content is built from a layout the first time it is shown or
// its content is asked for, whichever comes first: parts of the window a
// user may never open (tabs, pages of devices not shown) cost nothing until
// then. The layout is given to the constructor or, for a box placed by a
// layout, by its "layout" property. The content is built into the tree as
// it stands: texts, fonts, notifications and the display's scale as if it
// had been there from the start.
class CLazyLayoutUI : public QWidget
{
    Q_OBJECT
public:
    // layout: a resource id or a path under the skin folder; empty: the
    // "layout" property names it. No layout leaves the box empty.
    explicit CLazyLayoutUI(const QString &layout = QString(), QWidget *parent = nullptr);

    // The content, built now when it was not yet (null when the layout is
    // missing).
    QWidget *Content() const;
    bool IsBuilt() const { return m_built; }
    // The layout the content comes (or will come) from.
    QString LayoutName() const;

signals:
    // The content has just been built (once).
    void Built();

protected:
    // Builds the content now (for boxes that need it at once).
    void Build() const { (void)Content(); }
    // Once the content exists, before Built is sent.
    virtual void OnContentBuilt() {}

    void showEvent(QShowEvent *event) override;

private:
    // Building on first use does not change what the box is, so the const
    // accessors may do it.
    void BuildContent() const;

    QString m_layout;
    mutable bool m_built = false;
    mutable QWidget *m_content = nullptr;
};
