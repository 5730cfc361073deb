/*
 * Builds a frameless dialog whose whole content is one layout built by CDialogBuilder, filling it
 * edge to edge through a box layout with no margins or spacing. The window is registered as its
 * own notifier for its lifetime. It sends "windowinit" once, on the first show. SetDpi scales it
 * from the layout's 96-DPI size. A left-button drag on any spot that no control takes moves the
 * window.
 */
#include "ui/WindowBase.h"

#include "ui/DpiScaler.h"

#include <QMouseEvent>
#include <QVBoxLayout>

CWindowBase::CWindowBase(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    NotifyFunnel::AddNotifier(this, this);
}

CWindowBase::~CWindowBase()
{
    NotifyFunnel::RemoveNotifier(this, this);
}

bool CWindowBase::Create(const QString &layout)
{
    QWidget *root = CDialogBuilder().Create(layout, Callback(), this);
    if (root == nullptr)
        return false;
    m_root = root;
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(root);
    // Kept as the 96-DPI base size; SetDpi scales from it, e.g. 400×300 at 144 DPI becomes
    // 600×450.
    m_baseSize = root->size();
    resize(m_baseSize);
    // Runs only after m_root is set, so FindControl already works inside InitWindow.
    InitWindow();
    return true;
}

void CWindowBase::Notify(TNotifyUI &) {}

bool CWindowBase::SetDpi(int dpi)
{
    if (!DpiScaler::IsSupported(dpi))
        return false;
    m_dpi = dpi;
    if (m_root != nullptr) {
        DpiScaler::Apply(m_root, dpi);
        resize(m_baseSize * (dpi / 96.0));
    }
    return true;
}

void CWindowBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_initSent keeps later shows silent; a window whose Create failed never sends the message.
    if (!m_initSent && m_root != nullptr) {
        m_initSent = true;
        NotifyFunnel::Send(m_root, "windowinit");
    }
}

void CWindowBase::mousePressEvent(QMouseEvent *event)
{
    // Presses that reach the window fell on no control: they move it.
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The offset from the frame's corner to the cursor keeps the grabbed point under the
        // cursor while moving.
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CWindowBase::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CWindowBase::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
