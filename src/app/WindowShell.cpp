/*
 * Ties the main window's desktop behaviour to its devices and skin: an event filter on the window
 * turns activation and pointer enter and leave into the active flag of the mouse, mousepad and
 * keyboard devices, and at the first show starts watching the window's screen, so a monitor change
 * or a new geometry or DPI refits the window once it is initialised. The skin observer applies
 * background changes, and the saved background is applied at construction. A menu button is
 * inserted before the minimise button, and its menu is rebuilt at each opening.
 */
#include "app/WindowShell.h"

#include "app/MainWnd.h"
#include "device/DeviceCatalogue.h"
#include "family/IlvaneUSBDevice.h"
#include "ui/AboutWnd.h"
#include "ui/ControlUtil.h"
#include "ui/SkinSettings.h"
#include "ui/TextResources.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

// The families whose active flag follows the window.
constexpr int kActiveFamilies[] = {kTypeMouse, kTypeMousePad, kTypeKeyboard};

// Walks the whole parent chain, so a window parented at any depth below the main window counts.
bool IsChildWindowOf(const QWidget *w, const QWidget *main)
{
    for (const QWidget *p = w->parentWidget(); p != nullptr; p = p->parentWidget())
        if (p == main)
            return true;
    return false;
}

} // namespace

CWindowShell::CWindowShell(CMainWnd &window) : QObject(&window), m_window(window)
{
    SkinObserver().AddReceiver(this);
    SkinChangedParam saved;
    // The saved background, when there is one, is applied before the window is first shown.
    if (SkinSettings::SavedBackground(saved))
        SkinSettings::ApplyBackground(&m_window, saved);
    AddMenuButton();
    m_window.installEventFilter(this);
}

CWindowShell::~CWindowShell()
{
    m_window.removeEventFilter(this);
    RemoveObserver();
}

int CWindowShell::Receive(SkinChangedParam param)
{
    SkinSettings::ApplyBackground(&m_window, param);
    return 0;
}

bool CWindowShell::eventFilter(QObject *watched, QEvent *event)
{
    // Only the main window's own events are handled; every event is passed on, since the filter
    // always returns false.
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::ActivationChange:
        // Example: active and already hovered, m_hover is set to false, so SetHover(true) still
        // writes true to each device.
        m_active = m_window.isActiveWindow();
        m_hover = !m_active; // SetHover reports the change
        SetHover(m_active);
        break;
    case QEvent::Enter:
        // While the window is active, enter and leave change nothing; the devices stay marked
        // active until it is deactivated.
        if (!m_active)
            SetHover(true);
        break;
    case QEvent::Leave:
        if (!m_active)
            SetHover(false);
        break;
    case QEvent::Show:
        // Connected once, at the first show that has a native window handle; later shows skip
        // this.
        if (!m_screenWatched && m_window.windowHandle() != nullptr) {
            m_screenWatched = true;
            connect(m_window.windowHandle(), &QWindow::screenChanged, this, [this](QScreen *s) {
                WatchScreen(s);
                // A screen change before the window is initialised only moves the watch, without
                // refitting.
                if (m_window.IsInitialised())
                    m_window.FitToMonitor();
            });
            WatchScreen(m_window.windowHandle()->screen());
        }
        break;
    default:
        break;
    }
    return false;
}

void CWindowShell::SetHover(bool hover)
{
    // Devices are told only on a real change, so repeated enter or leave events send nothing more.
    if (hover == m_hover)
        return;
    m_hover = hover;
    // A family whose row has no device is skipped.
    for (int type : kActiveFamilies)
        if (CIlvaneUSBDevice *device = m_window.DeviceOfRow(catalogue::DeviceRowOfType(type)))
            device->SetActive(hover);
}

void CWindowShell::WatchScreen(QScreen *screen)
{
    if (m_screen == screen)
        return;
    // Every connection from the old screen to this object is dropped before the new one is
    // watched, so refits follow only the current monitor.
    if (m_screen != nullptr)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (screen == nullptr)
        return;
    // A new resolution or scale of the monitor the window is on.
    const auto refit = [this] {
        if (m_window.IsInitialised())
            m_window.FitToMonitor();
    };
    connect(screen, &QScreen::geometryChanged, this, refit);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, refit);
}

void CWindowShell::AddMenuButton()
{
    // Without a minimise button inside a box layout no menu button or menu is made, and the title
    // menu cannot be opened.
    QWidget *minButton = ControlUtil::Find(m_window.Root(), "minbtn");
    auto *bar = minButton != nullptr && minButton->parentWidget() != nullptr
                    ? qobject_cast<QBoxLayout *>(minButton->parentWidget()->layout())
                    : nullptr;
    if (bar == nullptr)
        return;
    m_menuButton = new QPushButton(minButton->parentWidget());
    m_menuButton->setObjectName("menubtn");
    // Copies the minimise button's style class and size limits so the new button matches it.
    m_menuButton->setProperty("styleClass", minButton->property("styleClass"));
    m_menuButton->setMinimumSize(minButton->minimumSize());
    m_menuButton->setMaximumSize(minButton->maximumSize());
    m_menuButton->setFocusPolicy(Qt::NoFocus); // its picture comes from the style sheet
    // Inserted at the minimise button's index, so it sits just before it.
    bar->insertWidget(bar->indexOf(minButton), m_menuButton);
    m_menu = new QMenu(&m_window);
    m_menu->setObjectName("title_menu");
    connect(m_menuButton, &QPushButton::clicked, this, &CWindowShell::OpenTitleMenu);
}

void CWindowShell::OpenTitleMenu()
{
    // Built at each opening, so the texts follow the language.
    m_menu->clear();
    CTextResources &texts = CTextResources::Instance();
    QAction *about = m_menu->addAction(texts.GetText("about_menu_text"));
    about->setObjectName("about_menu");
    // Queued, so About opens and Exit runs only after the triggered signal has returned.
    connect(
        about, &QAction::triggered, &m_window,
        [this] { CAboutWnd::Open(&m_window, CMainWnd::kRelease); }, Qt::QueuedConnection);
    QAction *exit = m_menu->addAction(texts.GetText("exit_menu_text"));
    exit->setObjectName("exit");
    connect(
        exit, &QAction::triggered, &m_window, [this] { m_window.ExitProgram(); },
        Qt::QueuedConnection);
    // Pops up under the button's lower-left corner.
    m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
}

void CWindowShell::CloseChildWindows(CMainWnd &window)
{
    // Only visible top-level windows whose parent chain reaches the main window are closed; the
    // main window itself is skipped.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible() && IsChildWindowOf(w, &window))
            w->close();
}
