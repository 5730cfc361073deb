/*
 * Defers building a box's content until it is first shown or Content is asked for. The constructor
 * only sets up an empty, margin-free vertical box. BuildContent runs once, then adds, scales and
 * shows the content, calls OnContentBuilt, emits Built and requests a heap trim.
 */
#include "ui/LazyLayoutUI.h"

#include "ui/DialogBuilder.h"
#include "ui/DpiScaler.h"
#include "ui/HeapTrimTimer.h"
#include "ui/LayoutTagTable.h"
#include "ui/PlainContainerFilter.h"

#include <QVBoxLayout>

CLazyLayoutUI::CLazyLayoutUI(const QString &layout, QWidget *parent)
    : QWidget(parent), m_layout(layout)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    CPlainContainerFilter::Watch(this);
}

QString CLazyLayoutUI::LayoutName() const
{
    return m_layout.isEmpty() ? property("layout").toString() : m_layout;
}

QWidget *CLazyLayoutUI::Content() const
{
    if (!m_built)
        BuildContent();
    return m_content;
}

void CLazyLayoutUI::BuildContent() const
{
    auto *self = const_cast<CLazyLayoutUI *>(this);
    // Set before building, so a call back into Content or showEvent during Create returns without
    // starting a second build.
    m_built = true;
    if (const QString layout = LayoutName(); !layout.isEmpty()) {
        CLayoutTagTable tags;
        m_content = CDialogBuilder().Create(layout, &tags, self);
    }
    if (m_content != nullptr) {
        self->layout()->addWidget(m_content);
        // Built into a tree already scaled for the display.
        if (const int dpi = DpiScaler::AppliedDpi(self); dpi != 96)
            DpiScaler::Apply(m_content, dpi);
        // A child added to a visible parent stays hidden until shown.
        if (isVisible())
            m_content->show();
    }
    self->OnContentBuilt();
    emit self->Built();
    // The layout's parse and the styling of a few hundred widgets leave much
    // freed memory behind.
    CHeapTrimTimer::Request();
}

void CLazyLayoutUI::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_built)
        BuildContent();
}
