/*
 * Finds controls by object name under a root and reads or changes their selection, visibility,
 * text and images; the name-taking setters return false when nothing matches and change nothing.
 */
#include "ui/ControlUtil.h"

#include "ui/OptionUI.h"
#include "ui/SkinResources.h"

#include <QAbstractButton>
#include <QLabel>

#include <QStackedWidget>
#include <QVariant>

namespace ControlUtil {

SplitName Split(const QString &name)
{
    SplitName result;
    // The last "_" decides: "key_row_12" gives prefix "key_row_" and number 12.
    const qsizetype pos = name.lastIndexOf('_');
    if (pos < 0) {
        result.prefix = name;
        return result;
    }
    result.split = true;
    result.prefix = name.left(pos + 1);
    bool ok = false;
    const QString rest = name.mid(pos + 1);
    const int number = rest.toInt(&ok, 10);
    // A signed rest is refused, so "a_-3" and "a_+3" give 0, as do "a_" and "a_x"; split stays
    // true in all of them.
    result.number = ok && !rest.startsWith('+') && !rest.startsWith('-') ? number : 0;
    return result;
}

bool IsInside(const QWidget *page, const QWidget *sender)
{
    // A null page or sender is never inside.
    return page != nullptr && sender != nullptr && (page == sender || page->isAncestorOf(sender));
}

bool SelectOption(const QWidget *root, const QString &name, bool selected, bool notify)
{
    auto *option = Find<COptionUI>(root, name);
    if (option == nullptr)
        return false;
    option->Selected(selected, notify);
    return true;
}

bool IsOptionSelected(const QWidget *root, const QString &name)
{
    const auto *option = Find<COptionUI>(root, name);
    return option != nullptr && option->IsSelected();
}

bool SelectTab(const QWidget *root, const QString &name, int index)
{
    auto *tab = Find<QStackedWidget>(root, name);
    // An index outside the tab's pages leaves the current page unchanged and returns false.
    if (tab == nullptr || index < 0 || index >= tab->count())
        return false;
    tab->setCurrentIndex(index);
    return true;
}

int CurrentTab(const QWidget *root, const QString &name)
{
    const auto *tab = Find<QStackedWidget>(root, name);
    // -1 marks a missing tab layout.
    return tab != nullptr ? tab->currentIndex() : -1;
}

bool IsVisible(const QWidget *w)
{
    return w != nullptr && !w->isHidden();
}

bool SetVisible(const QWidget *root, const QString &name, bool visible)
{
    QWidget *w = Find(root, name);
    if (w == nullptr)
        return false;
    w->setVisible(visible);
    return true;
}

bool SetEnabled(const QWidget *root, const QString &name, bool enabled)
{
    QWidget *w = Find(root, name);
    if (w == nullptr)
        return false;
    w->setEnabled(enabled);
    return true;
}

void SetText(QWidget *w, const QString &text)
{
    if (w == nullptr)
        return;
    w->setProperty("textId", QVariant());
    w->setProperty("text", text);
}

QString Text(const QWidget *w)
{
    return w != nullptr ? w->property("text").toString() : QString();
}

bool SetText(const QWidget *root, const QString &name, const QString &text)
{
    QWidget *w = Find(root, name);
    // Returns whether the control was found; SetText itself ignores null.
    SetText(w, text);
    return w != nullptr;
}

bool SetToolTip(const QWidget *root, const QString &name, const QString &text)
{
    QWidget *w = Find(root, name);
    if (w == nullptr)
        return false;
    // Like the text, an explicit tooltip clears the tooltip id.
    w->setProperty("tooltipId", QVariant());
    w->setToolTip(text);
    return true;
}

void SetUserData(QWidget *w, const QString &data)
{
    if (w != nullptr)
        w->setProperty("userdata", data);
}

QString UserData(const QWidget *w)
{
    return w != nullptr ? w->property("userdata").toString() : QString();
}

void SetBkImage(QWidget *w, const QString &imageDesc)
{
    if (w == nullptr)
        return;
    // The description is stored first, so BkImage returns it whatever kind of control this is.
    w->setProperty("bkimage", imageDesc);
    const ImageDesc desc = ImageDesc::Parse(imageDesc);
    CSkinResources &skin = CSkinResources::Instance();
    if (auto *label = qobject_cast<QLabel *>(w)) {
        // A label of fixed size gets the picture at that size, others at the
        // picture's own size.
        const bool fixed = label->minimumSize() == label->maximumSize();
        // A label fixed at 32x32 gets a 32x32 picture at its pixel ratio; a resizable one passes
        // an empty size.
        label->setPixmap(skin.Pixmap(desc.file, fixed ? label->minimumSize() : QSize(),
                                     label->devicePixelRatioF()));
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        // Buttons get the picture at their current icon size.
        button->setIcon(
            QIcon(skin.Pixmap(desc.file, button->iconSize(), button->devicePixelRatioF())));
    } else {
        // Other controls are only repainted, since the stored property is all they get.
        w->update();
    }
}

QString BkImage(const QWidget *w)
{
    return w != nullptr ? w->property("bkimage").toString() : QString();
}

} // namespace ControlUtil
