#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Answers the layout tags the builder does not know itself (the main window
// answers with the program's tag table, see CLayoutTagTable).
class IDialogBuilderCallback
{
public:
    virtual ~IDialogBuilderCallback() = default;
    // A new control for tag, or null when the tag means nothing here.
    virtual QWidget *CreateControl(const QString &tag, QWidget *parent) = 0;
};

// Builds a control tree from a layout: a Qt Designer document stored under
// the skin folder. A widget class is, in this order: a standard Qt widget,
// "Option" (COptionUI), a class registered with the control factory, or a tag
// answered by the callback; anything else gives no control (and none of its
// children). The built tree gets its texts from the current language and its
// fonts from the font table, and its named controls are wired into the
// notification funnel.
class CDialogBuilder
{
public:
    // layout: a resource id ("XML_MSG") or a path relative to the skin
    // folder ("XML\\CustomControlXML\\MpDevicePower.xml"). Null when the file
    // is missing or broken.
    QWidget *Create(const QString &layout, IDialogBuilderCallback *callback = nullptr,
                    QWidget *parent = nullptr);
    QWidget *CreateFromText(const QByteArray &document, IDialogBuilderCallback *callback = nullptr,
                            QWidget *parent = nullptr);

    // What went wrong in the last failed build.
    QString ErrorString() const { return m_error; }

private:
    QString m_error;
};
