#pragma once

#include <QString>
#include <QWidget>

// Small helpers the windows, pages and panels use on their controls. Control
// names are the widgets' object names.
namespace ControlUtil {

// The control named name: root itself or a widget below it; null when none.
template <class T = QWidget> T *Find(const QWidget *root, const QString &name)
{
    if (root == nullptr || name.isEmpty())
        return nullptr;
    if (root->objectName() == name)
        return qobject_cast<T *>(const_cast<QWidget *>(root));
    return root->findChild<T *>(name);
}

// A control name split at its last "_": the prefix up to and including the
// "_" and the decimal number after it (0 when the rest is not a number). A
// name without "_" is not split (split false, prefix = the whole name).
struct SplitName
{
    QString prefix;
    int number = 0;
    bool split = false;
};
SplitName Split(const QString &name);

// True when sender is page or lies inside it.
bool IsInside(const QWidget *page, const QWidget *sender);

// The option named name below root gets selected (or cleared); false when
// there is no such option. With notify false nothing is reported.
bool SelectOption(const QWidget *root, const QString &name, bool selected = true,
                  bool notify = true);
bool IsOptionSelected(const QWidget *root, const QString &name);

// Shows page index of the tab layout (stacked widget) named name.
bool SelectTab(const QWidget *root, const QString &name, int index);
int CurrentTab(const QWidget *root, const QString &name);

// The control's own visibility flag (not whether its window is shown).
bool IsVisible(const QWidget *w);
bool SetVisible(const QWidget *root, const QString &name, bool visible);
bool SetEnabled(const QWidget *root, const QString &name, bool enabled);

// Text, tooltip and user data of a control (any widget with a "text"
// property: labels, buttons, edits). Setting a text clears its text id.
void SetText(QWidget *w, const QString &text);
QString Text(const QWidget *w);
bool SetText(const QWidget *root, const QString &name, const QString &text);
bool SetToolTip(const QWidget *root, const QString &name, const QString &text);
void SetUserData(QWidget *w, const QString &data);
QString UserData(const QWidget *w);

// Shows an image reference ("file='power/powered.png'" or a plain name) on a
// control: a label shows it as its picture, a button as its icon, other
// controls keep it in their "bkimage" property for their own painting.
void SetBkImage(QWidget *w, const QString &imageDesc);
QString BkImage(const QWidget *w);

} // namespace ControlUtil
