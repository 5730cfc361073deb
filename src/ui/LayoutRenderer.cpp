/*
 * Renders one layout offscreen into an image. Render first applies a language without saving the
 * choice. It then builds one of three things: the message window with a sample message, the about
 * window with the sample release, or any other layout through the dialog builder and the program's
 * tag table. Grab then takes the picture. RenderToFile maps the outcome to an exit code.
 */
#include "ui/LayoutRenderer.h"

#include "ui/AboutWnd.h"
#include "ui/LanguageManager.h"
#include "ui/LayoutTagTable.h"
#include "ui/MsgWnd.h"

#include <QApplication>
#include <QWidget>
#include <memory>

namespace {

// The release text the about window shows.
constexpr const char *kSampleRelease = "2022.1001A";

QImage Grab(QWidget *w)
{
    // Lets the widget be shown, laid out and polished without appearing; processEvents runs the
    // pending events before the grab.
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->show();
    QApplication::processEvents();
    const QImage image = w->grab().toImage();
    w->hide();
    return image;
}

} // namespace

namespace LayoutRenderer {

QImage Render(const QString &layout, int languageIndex, int dpi)
{
    CLanguageManager languages;
    languages.SetRemember(false);
    // A negative index falls back to the saved language.
    languages.ApplyLanguage(languageIndex >= 0 ? languageIndex : languages.SavedLanguageIndex());
    if (layout == QLatin1String("XML_MSG") || layout.endsWith(QLatin1String("MsgWnd.xml"))) {
        CMsgWnd wnd;
        if (wnd.Root() == nullptr)
            return {};
        wnd.Prepare(QString(), "message_text_22", true, CMsgWnd::kConfirmCancel);
        wnd.ApplyDpi(dpi);
        return Grab(&wnd);
    }
    if (layout.endsWith(QLatin1String("AboutWnd.xml"))) {
        CAboutWnd wnd;
        if (wnd.Root() == nullptr)
            return {};
        wnd.SetRelease(kSampleRelease);
        wnd.SetDpi(dpi);
        return Grab(&wnd);
    }
    CLayoutTagTable tags;
    // root owns the built tree and deletes it after the grab.
    std::unique_ptr<QWidget> root(CDialogBuilder().Create(layout, &tags));
    if (root == nullptr)
        return {};
    return Grab(root.get());
}

int RenderToFile(const QString &layout, const QString &outFile, int languageIndex, int dpi)
{
    const QImage image = Render(layout, languageIndex, dpi);
    if (image.isNull())
        return 1;
    return image.save(outFile, "PNG") ? 0 : 2;
}

} // namespace LayoutRenderer
