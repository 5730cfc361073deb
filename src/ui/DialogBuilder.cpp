#include "ui/DialogBuilder.h"

#include "platform/Trace.h"
#include "ui/ControlFactory.h"
#include "ui/ControlUtil.h"
#include "ui/FontTable.h"
#include "ui/Notify.h"
#include "ui/OptionUI.h"
#include "ui/SkinResources.h"
#include "ui/TextResources.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUiLoader>
#include <QWidget>

namespace {

// The layouts use Qt's own widgets and ours only: no designer plugin may be
// loaded (one of them pulls QtQuick and QML into the process). QUiLoader
// loads every plugin of "<library path>/designer" as it is constructed, so
// the library paths are empty while it is; nothing else loads a plugin on
// the UI thread meanwhile.
class CEmptyLibraryPaths
{
protected:
    CEmptyLibraryPaths() : m_saved(QCoreApplication::libraryPaths())
    {
        QCoreApplication::setLibraryPaths({});
    }
    ~CEmptyLibraryPaths() { RestoreLibraryPaths(); }
    void RestoreLibraryPaths()
    {
        if (m_restored)
            return;
        m_restored = true;
        QCoreApplication::setLibraryPaths(m_saved);
    }

private:
    const QStringList m_saved;
    bool m_restored = false;
};

class CLoader : private CEmptyLibraryPaths, public QUiLoader
{
public:
    explicit CLoader(IDialogBuilderCallback *callback) : m_callback(callback)
    {
        RestoreLibraryPaths();
        clearPluginPaths();
        setTranslationEnabled(false);
        setWorkingDirectory(QDir(CSkinResources::Instance().SkinDir()));
        static const QSet<QString> standard = [this] {
            const QStringList names = availableWidgets();
            return QSet<QString>(names.begin(), names.end());
        }();
        m_standard = &standard;
    }

    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        QWidget *w = nullptr;
        if (m_standard->contains(className))
            w = QUiLoader::createWidget(className, parent, name);
        else if (className == QLatin1String("Option") || className == QLatin1String("COptionUI"))
            w = new COptionUI(parent);
        else if (CControlFactory::Instance().Has(className))
            w = CControlFactory::Instance().CreateControl(className, parent);
        else if (m_callback != nullptr)
            w = m_callback->CreateControl(className, parent);
        if (w == nullptr) {
            Trace("layout: no control for tag %s (%s)", qPrintable(className), qPrintable(name));
            return nullptr;
        }
        if (w->parentWidget() != parent)
            w->setParent(parent);
        if (!name.isEmpty())
            w->setObjectName(name);
        return w;
    }

private:
    IDialogBuilderCallback *m_callback;
    const QSet<QString> *m_standard;
};

} // namespace

QWidget *CDialogBuilder::Create(const QString &layout, IDialogBuilderCallback *callback,
                                QWidget *parent)
{
    const QString path = CSkinResources::Instance().LayoutPath(layout);
    QFile file(path);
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
    QByteArray copy = document;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CLoader loader(callback);
    QWidget *root = loader.load(&buffer, parent);
    if (root == nullptr) {
        m_error = loader.errorString();
        Trace("layout broken: %s", qPrintable(m_error));
        return nullptr;
    }
    m_error.clear();
    CTextResources::Instance().ApplyTexts(root);
    CFontTable::Instance().ApplyFonts(root);
    NotifyFunnel::WireTree(root);
    // Pictures named in the layout ("bkimage") are put on their controls.
    QList<QWidget *> all = root->findChildren<QWidget *>();
    all.prepend(root);
    for (QWidget *w : all) {
        const QString image = ControlUtil::BkImage(w);
        if (!image.isEmpty())
            ControlUtil::SetBkImage(w, image);
    }
    return root;
}
