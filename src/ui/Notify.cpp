/*
 * Turns the Qt signals of named controls into typed notifications. Wire connects signals by kind
 * of widget and marks the widget with a dynamic property, so wiring happens once. Each connection
 * ends in Send. Send walks from the sender up to and including its window and picks the ancestors
 * that appear in a registry of notifiers keyed by widget. It calls each notifier there, nearest
 * ancestor first. AddNotifier fills the registry, and an entry is dropped when its widget is
 * destroyed.
 */
#include "ui/Notify.h"

#include "ui/OptionUI.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace {

// These dynamic property names are stored on the widgets themselves, so state follows each control
// without a separate table.
constexpr const char *kWiredProperty = "_vornel_wired";
constexpr const char *kMenuWiredProperty = "_vornel_menu_wired";
constexpr const char *kSliderUserStep = "_vornel_slider_step";
constexpr const char *kComboLastIndex = "_vornel_combo_last";

QHash<QWidget *, QList<INotifyUI *>> &Notifiers()
{
    // Function-local static, built on first use. It is keyed by the widget the notifiers were
    // added to, not by the sender.
    static QHash<QWidget *, QList<INotifyUI *>> notifiers;
    return notifiers;
}

// Focus changes of edits, combos and lists become "setfocus" / "killfocus".
class CFocusWatcher : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w != nullptr && event->type() == QEvent::FocusIn)
            NotifyFunnel::Send(w, "setfocus");
        else if (w != nullptr && event->type() == QEvent::FocusOut)
            NotifyFunnel::Send(w, "killfocus");
        // Returning false lets the focus event still reach the widget.
        return false;
    }
};

CFocusWatcher &FocusWatcher()
{
    // One watcher is shared by every wired control and is never deleted, so installed filters
    // never point to a freed object.
    static CFocusWatcher *watcher = new CFocusWatcher;
    return *watcher;
}

void WireButton(QAbstractButton *button)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button] { NotifyFunnel::Send(button, "click"); });
    // An option reports its own selection changes, after its group is settled.
    if (qobject_cast<COptionUI *>(button) != nullptr)
        return;
    // Plain checkable buttons report "selectchanged" with wParam 1 when checked and 0 when
    // cleared.
    QObject::connect(button, &QAbstractButton::toggled, button, [button](bool checked) {
        NotifyFunnel::Send(button, "selectchanged", checked ? 1 : 0);
    });
}

// A slider reports "movevaluechanged" while the user drags it and
// "valuechanged" once the value is settled (released, or stepped with the
// keyboard, the wheel or a click on the groove); values set by the program
// are not reported.
void WireSlider(QAbstractSlider *slider)
{
    QObject::connect(slider, &QAbstractSlider::sliderMoved, slider, [slider](int value) {
        NotifyFunnel::Send(slider, "movevaluechanged", static_cast<WParam>(value));
    });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [slider] {
        NotifyFunnel::Send(slider, "valuechanged", static_cast<WParam>(slider->value()));
    });
    // Qt emits actionTriggered before it applies the action, so the flag is set before the
    // resulting valueChanged arrives. Drag moves are left to sliderReleased.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [slider](int action) {
        if (action != QAbstractSlider::SliderNoAction && action != QAbstractSlider::SliderMove)
            slider->setProperty(kSliderUserStep, true);
    });
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider](int value) {
        // A value set by the program never sets the flag, so it is not reported. While the handle
        // is held down, the release reports instead.
        if (!slider->property(kSliderUserStep).toBool() || slider->isSliderDown())
            return;
        slider->setProperty(kSliderUserStep, false);
        NotifyFunnel::Send(slider, "valuechanged", static_cast<WParam>(value));
    });
}

void WireCombo(QComboBox *combo)
{
    // The starting index is recorded so the first change can report where it came from. For a
    // change from 2 to 5, wParam is 5 and lParam is 2.
    combo->setProperty(kComboLastIndex, combo->currentIndex());
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
        const int previous = combo->property(kComboLastIndex).toInt();
        combo->setProperty(kComboLastIndex, index);
        NotifyFunnel::Send(combo, "itemselect", static_cast<WParam>(index), previous);
    });
}

void WireList(QListWidget *list)
{
    QObject::connect(list, &QListWidget::currentRowChanged, list, [list](int row) {
        NotifyFunnel::Send(list, "itemselect", static_cast<WParam>(row));
    });
    QObject::connect(list, &QListWidget::itemClicked, list, [list](QListWidgetItem *item) {
        NotifyFunnel::Send(list, "itemclick", static_cast<WParam>(list->row(item)));
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [list](QListWidgetItem *item) {
        NotifyFunnel::Send(list, "dbclick", static_cast<WParam>(list->row(item)));
    });
    QObject::connect(list, &QListWidget::itemActivated, list, [list](QListWidgetItem *item) {
        NotifyFunnel::Send(list, "itemactivate", static_cast<WParam>(list->row(item)));
    });
}

} // namespace

QString TNotifyUI::SenderName() const
{
    return pSender != nullptr ? pSender->objectName() : QString();
}

void NotifyFunnel::Wire(QWidget *w)
{
    // Controls without a name, Qt's internal children named "qt_…", and controls already wired are
    // skipped.
    if (w == nullptr || w->objectName().isEmpty() || w->objectName().startsWith("qt_") ||
        w->property(kWiredProperty).toBool())
        return;
    w->setProperty(kWiredProperty, true);

    if (auto *button = qobject_cast<QAbstractButton *>(w))
        WireButton(button);
    else if (auto *slider = qobject_cast<QAbstractSlider *>(w))
        WireSlider(slider);
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        WireCombo(combo);
    else if (auto *list = qobject_cast<QListWidget *>(w))
        WireList(list);
    else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // textEdited fires only for user edits, so setText sends nothing. QTextEdit and
        // QPlainTextEdit report program changes too.
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [edit] { NotifyFunnel::Send(edit, "textchanged"); });
        QObject::connect(edit, &QLineEdit::returnPressed, edit,
                         [edit] { NotifyFunnel::Send(edit, "return"); });
    } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
        QObject::connect(text, &QTextEdit::textChanged, text,
                         [text] { NotifyFunnel::Send(text, "textchanged"); });
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain,
                         [plain] { NotifyFunnel::Send(plain, "textchanged"); });
    }

    // Only the kinds that take text or a choice report focus changes.
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
        qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w) ||
        qobject_cast<QListWidget *>(w))
        w->installEventFilter(&FocusWatcher());

    if (w->contextMenuPolicy() == Qt::CustomContextMenu)
        WireContextMenu(w);
}

void NotifyFunnel::WireContextMenu(QWidget *w)
{
    if (w == nullptr || w->property(kMenuWiredProperty).toBool())
        return;
    w->setProperty(kMenuWiredProperty, true);
    QObject::connect(w, &QWidget::customContextMenuRequested, w, [w](const QPoint &pos) {
        // wParam is x and lParam is y, both in the control's own coordinates.
        NotifyFunnel::Send(w, "menu", static_cast<WParam>(pos.x()), pos.y());
    });
}

void NotifyFunnel::WireTree(QWidget *root)
{
    if (root == nullptr)
        return;
    Wire(root);
    // findChildren returns every descendant, not just direct children; Wire itself drops the
    // unnamed ones.
    for (QWidget *child : root->findChildren<QWidget *>())
        Wire(child);
}

void NotifyFunnel::Send(QWidget *sender, const QString &type, WParam wParam, LParam lParam)
{
    if (sender == nullptr)
        return;
    // Collect first: a notifier may rebuild or delete parts of the tree.
    QList<QPointer<QWidget>> chain;
    // The walk stops after the first window it meets, so notifiers on a parent window of a dialog
    // never hear the dialog's controls.
    for (QWidget *w = sender; w != nullptr; w = w->parentWidget()) {
        if (Notifiers().contains(w))
            chain.append(w);
        if (w->isWindow())
            break;
    }
    QPointer<QWidget> guard(sender);
    for (const QPointer<QWidget> &at : chain) {
        // If the sender or any collected ancestor has been deleted by an earlier notifier, the
        // remaining notifiers are skipped.
        if (at.isNull() || guard.isNull())
            return;
        // A copy is taken, so a notifier that adds or removes notifiers does not disturb this
        // loop.
        const QList<INotifyUI *> receivers = Notifiers().value(at.data());
        for (INotifyUI *notifier : receivers) {
            if (guard.isNull())
                return;
            TNotifyUI msg;
            msg.sType = type;
            msg.pSender = sender;
            // The mouse position is read for each notifier at the moment of sending, in the
            // sender's coordinates.
            msg.ptMouse = sender->mapFromGlobal(QCursor::pos());
            msg.wParam = wParam;
            msg.lParam = lParam;
            notifier->Notify(msg);
        }
    }
}

void NotifyFunnel::StartControlTimer(QWidget *control, unsigned id, int ms)
{
    if (control == nullptr)
        return;
    // With control as the context object, the timer is dropped if control is destroyed first.
    QTimer::singleShot(ms, control, [control, id] { Send(control, "timer", id); });
}

void NotifyFunnel::AddNotifier(QWidget *at, INotifyUI *notifier)
{
    if (at == nullptr || notifier == nullptr)
        return;
    auto &notifiers = Notifiers();
    // The destroyed connection is made only when the widget first enters the registry, so each
    // widget gets one.
    if (!notifiers.contains(at))
        QObject::connect(at, &QObject::destroyed, [at] { Notifiers().remove(at); });
    // Adding the same notifier twice to one widget has no effect.
    if (!notifiers[at].contains(notifier))
        notifiers[at].append(notifier);
}

void NotifyFunnel::RemoveNotifier(QWidget *at, INotifyUI *notifier)
{
    auto it = Notifiers().find(at);
    if (it == Notifiers().end())
        return;
    // An emptied list stays in the registry until the widget is destroyed; Send then finds nobody
    // to call there.
    it->removeAll(notifier);
}
