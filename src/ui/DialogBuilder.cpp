/*
 * Turns a layout file or text into a widget tree: the layout reader asks MakeControl for each
 * element's control, then the finished tree gets its texts, fonts, notification wiring and
 * background images. m_error keeps the message of a failed build.
 */
#include "ui/DialogBuilder.h"

#include "platform/Trace.h"
#include "ui/ControlFactory.h"
#include "ui/ControlUtil.h"
#include "ui/FontTable.h"
#include "ui/LayoutReader.h"
#include "ui/Notify.h"
#include "ui/OptionUI.h"
#include "ui/SkinResources.h"
#include "ui/TextResources.h"

#include <QFile>
#include <QWidget>

namespace {

// A control for a layout's class name: a standard Qt widget, "Option", a
// class registered with the control factory, or a tag the callback answers.
QWidget *MakeControl(const QString &className, QWidget *parent, IDialogBuilderCallback *callback)
{
    // Standard Qt widgets are tried first, so a factory or callback class sharing a Qt widget's
    // name is never made.
    if (QWidget *w = CLayoutReader::StandardWidget(className, parent))
        return w;
    if (className == QLatin1String("Option") || className == QLatin1String("COptionUI"))
        return new COptionUI(parent);
    if (CControlFactory::Instance().Has(className))
        return CControlFactory::Instance().CreateControl(className, parent);
    // Only a tag nothing else knows reaches the callback; its null, like having no callback, is
    // traced and yields no control.
    QWidget *w = callback != nullptr ? callback->CreateControl(className, parent) : nullptr;
    if (w == nullptr)
        Trace("layout: no control for tag %s", qPrintable(className));
    return w;
}

} // namespace

QWidget *CDialogBuilder::Create(const QString &layout, IDialogBuilderCallback *callback,
                                QWidget *parent)
{
    const QString path = CSkinResources::Instance().LayoutPath(layout);
    QFile file(path);
    // An empty path means the skin resources know no file for the layout; it fails the same way as
    // a file that cannot be opened.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("layout %1 not found").arg(layout);
        Trace("%s", qPrintable(m_error));
        return nullptr;
    }
    return CreateFromText(file.readAll(), callback, parent);
}

QWidget *CDialogBuilder::CreateFromText(const QByteArray &document,
                                        IDialogBuilderCallback *callback, QWidget *parent)
{
    CLayoutReader reader([callback](const QString &className, QWidget *under) {
        return MakeControl(className, under, callback);
    });
    QWidget *root = reader.Read(document, parent);
    if (root == nullptr) {
        m_error = reader.ErrorString();
        Trace("layout broken: %s", qPrintable(m_error));
        return nullptr;
    }
    // A successful build clears the message, so ErrorString is empty after it.
    m_error.clear();
    CTextResources::Instance().ApplyTexts(root);
    CFontTable::Instance().ApplyFonts(root);
    NotifyFunnel::WireTree(root);
    // Pictures named in the layout ("bkimage") are put on their controls.
    QList<QWidget *> all = root->findChildren<QWidget *>();
    // findChildren returns only descendants, so the root is added to have its own "bkimage"
    // applied too.
    all.prepend(root);
    for (QWidget *w : all) {
        // Controls whose layout names no image are left untouched.
        const QString image = ControlUtil::BkImage(w);
        if (!image.isEmpty())
            ControlUtil::SetBkImage(w, image);
    }
    return root;
}
