// Routes of the page controls that need no panel: the desktop's own mouse and
// keyboard settings, the keyboard's repeat test field, the colour labels and
// the names that are known to do nothing.
#include "app/DesktopSettings.h"
#include "app/DevicePageUI.h"
#include "app/MainWnd.h"
#include "app/RouteContext.h"
#include "family/IlvaneUSBDevice.h"
#include "ui/ControlUtil.h"

#include <QAbstractSlider>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The range a typed resolution is clamped to: 99 becomes 200, 9000 becomes 6500.
constexpr int kZeltoDpiLowest = 200;
constexpr int kZeltoDpiHighest = 6500;

// Controls are found through the page of the window's selected device, not through the
// notification's sender; null when that device has no bound page.
QWidget *PageControl(CRouteContext &context, const QString &name)
{
    CDevicePageUI *page = context.PageOf(context.Window().SelectedDevice());
    return page != nullptr ? ControlUtil::Find(page, name) : nullptr;
}

} // namespace

void RegisterShellRoutes(CRouteContext &context)
{
    CNotifyRouter &router = context.Router();
    // The routes capture a pointer to the context rather than the reference.
    CRouteContext *ctx = &context;

    router.AddPrefix(
        "click", "windowdeviceset_",
        [ctx](RouteCall &call) {
            // Suffix 1 opens the mouse settings; any other number, such as windowdeviceset_2,
            // opens the keyboard's.
            const auto page =
                call.Number() == 1 ? DesktopSettings::Page::Mouse : DesktopSettings::Page::Keyboard;
            // When the desktop's settings cannot be opened, a message names the page that failed.
            if (!DesktopSettings::Open(page))
                ctx->ShowMessage(page == DesktopSettings::Page::Mouse
                                     ? "desktop_mouse_settings_text"
                                     : "desktop_keyboard_settings_text");
        },
        CNotifyRouter::kNoDevice);

    router.Add("click", "reset_repeat_btn", [ctx](RouteCall &call) {
        // The field is cleared only for devices of type code 1 or 9; any other device leaves the
        // click without effect.
        if (call.device->TypeCode() != 1 && call.device->TypeCode() != 9)
            return;
        QWidget *field = PageControl(*ctx, "repeat_input_richedit");
        // The field may be any of three editor classes, and whichever cast matches is cleared; a
        // missing field matches none.
        if (auto *line = qobject_cast<QLineEdit *>(field))
            line->clear();
        else if (auto *text = qobject_cast<QTextEdit *>(field))
            text->clear();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
            plain->clear();
    });

    // A resolution typed without a mouse behind it: kept within the sensor's
    // range and shown on its slider; nothing is stored.
    router.AddPrefix(
        "killfocus", "zelto_DPI_edit_",
        [ctx](RouteCall &call) {
            auto *edit = qobject_cast<QLineEdit *>(call.msg.pSender);
            if (edit == nullptr)
                return;
            // Text that is not a number reads as 0 and so becomes the lowest value, 200.
            const int value =
                std::clamp(edit->text().trimmed().toInt(), kZeltoDpiLowest, kZeltoDpiHighest);
            edit->setText(QString::number(value));
            // The slider with the same suffix as the edit: zelto_DPI_edit_3 pairs with
            // zelto_DPI_slider_3.
            if (auto *slider = qobject_cast<QAbstractSlider *>(
                    PageControl(*ctx, QStringLiteral("zelto_DPI_slider_%1").arg(call.Number()))))
                slider->setValue(value);
        },
        CNotifyRouter::kNoDevice);
    router.AddPrefix(
        "movevaluechanged", "zelto_DPI_slider_",
        [ctx](RouteCall &call) {
            // The slider's new position arrives in wParam and goes to the matching edit unclamped.
            if (auto *edit = qobject_cast<QLineEdit *>(
                    PageControl(*ctx, QStringLiteral("zelto_DPI_edit_%1").arg(call.Number()))))
                edit->setText(QString::number(int(call.msg.wParam)));
        },
        CNotifyRouter::kNoDevice);

    // One route per colour channel; letter is captured by value, so each route labels its own
    // channel: G_light_slider at 128 shows "G 128" on G_light_label.
    for (const char *channel : {"R", "G", "B"}) {
        const QString letter = QString::fromLatin1(channel);
        router.Add(
            "valuechanged", letter + "_light_slider",
            [ctx, letter](RouteCall &call) {
                auto *slider = qobject_cast<QAbstractSlider *>(call.msg.pSender);
                if (QWidget *label = PageControl(*ctx, letter + "_light_label"); label && slider)
                    ControlUtil::SetText(label, letter + QLatin1Char(' ') +
                                                    QString::number(slider->value()));
            },
            CNotifyRouter::kNoDevice);
    }

    // The "no device" notice's button puts the window away.
    router.Add(
        "click", "nodevice_ok_btn", [ctx](RouteCall &) { ctx->Window().hide(); },
        CNotifyRouter::kNoDevice);
    // Taking or giving up the lighting control, announced to the other programs.
    router.Add(
        "click", "control_light_status",
        [ctx](RouteCall &) {
            CMainWnd &window = ctx->Window();
            // Toggles the state: any nonzero state becomes 0 and 0 becomes 1; the new state is
            // stored before it is announced.
            const int state = window.LightControlState() != 0 ? 0 : 1;
            window.SetLightControlState(state);
            emit window.LightControlAnnounced(state);
        },
        CNotifyRouter::kNoDevice);

    // These names are registered as ignored, so the table knows them and does nothing for them.
    router.AddIgnored("selectchanged", "synchro_device_select");
    router.AddIgnored("click", "msenter");
    router.AddIgnored("click", "msleave");
}
