/*
 * A settings window that also runs the update check for a list of items on a worker thread and
 * shows each result as a row. Open keeps a single window in g_open and raises it instead of making
 * a second. WindowInit fills the language choice, shell options and version label, reads the last
 * check date and starts a check; StartCheck rebuilds the rows and starts the worker, whose results
 * come back to the UI thread as queued calls to OnResult, which counts them down to OnChecksDone
 * and its summary. A run number drops results of a run that was replaced, and StopCheck waits for
 * the worker before a new run or the window's end.
 */
#include "update/ui/SetWnd.h"

#include "platform/MainWindowPort.h"
#include "platform/Trace.h"
#include "ui/CircleProgressUI.h"
#include "ui/ControlUtil.h"
#include "ui/LanguageManager.h"
#include "ui/ShellSettings.h"
#include "ui/TextResources.h"
#include "update/UpdateTimeFile.h"
#include "update/VersionCompare.h"
#include "update/ui/UpdateInfoListItemUI.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>

namespace {

// QPointer turns null when the window is deleted, so after a close Open makes a new window instead
// of using a dangling one.
QPointer<CSetWnd> g_open;

constexpr int kWidth = 630;
constexpr int kHeight = 500;

} // namespace

CSetWnd::CSetWnd(QWidget *mainWindow, IMainWindowPort *mainPort)
    : CWindowBase(mainWindow), m_mainPort(mainPort)
{
    setWindowTitle("SetWnd");
    setWindowFlag(Qt::Tool, true);
    // Closing deletes the window, so the destructor's StopCheck runs after every close.
    setAttribute(Qt::WA_DeleteOnClose, true);
    // On a failed Create the constructor stops here, m_ring stays null, and Open sees Root() null
    // and deletes the window.
    if (!Create("XML_SETWND"))
        return;
    resize(kWidth, kHeight);
    m_ring = new QTimer(this);
    m_ring->setInterval(80);
    // Stepping 8 every 80 ms and wrapping at 100 turns the ring roughly once a second.
    connect(m_ring, &QTimer::timeout, this, [this] {
        if (auto *ring = FindControl<CCircleProgressUI>("update_status_ring"))
            ring->setValue((ring->value() + 8) % 100);
    });
}

CSetWnd::~CSetWnd()
{
    // Waits for the worker, whose task captures this, before the members it uses are destroyed.
    StopCheck();
}

CSetWnd *CSetWnd::Current()
{
    return g_open;
}

CSetWnd *CSetWnd::Open(QWidget *mainWindow, IMainWindowPort *mainPort,
                       std::vector<UpdateItem> items, bool besideSetButton)
{
    // An open window is only brought forward; the new items and position are ignored.
    if (g_open != nullptr) {
        g_open->raise();
        g_open->activateWindow();
        return g_open;
    }
    auto *wnd = new CSetWnd(mainWindow, mainPort);
    if (wnd->Root() == nullptr) {
        delete wnd;
        return nullptr;
    }
    g_open = wnd;
    wnd->SetItems(std::move(items));
    if (mainWindow != nullptr) {
        QWidget *main = mainWindow->window();
        // The DPI comes from the main window when it is a CWindowBase, otherwise 96.
        wnd->SetDpi(qobject_cast<CWindowBase *>(main) != nullptr
                        ? qobject_cast<CWindowBase *>(main)->Dpi()
                        : 96);
        const QRect frame = main->frameGeometry();
        if (besideSetButton) {
            const int scale = wnd->Dpi();
            // Offsets scale with DPI: at 192 the 30 and 60 become 60 and 120. Since QRect::right()
            // is one less than left plus width, the +1 puts the window's right edge exactly on
            // right.
            const int right = frame.right() - 30 * scale / 96;
            wnd->move(right - wnd->width() + 1, frame.top() + 60 * scale / 96);
        } else {
            wnd->move(frame.center() - wnd->rect().center());
        }
    }
    // Window-modal blocks input only to the parent window chain, not the whole application.
    wnd->setWindowModality(Qt::WindowModal);
    wnd->show();
    return wnd;
}

CUpdateInfoListItemUI *CSetWnd::Entry(int index) const
{
    // An index outside the rows gives nullptr.
    return index >= 0 && index < EntryCount() ? m_entries[size_t(index)] : nullptr;
}

void CSetWnd::SetServiceConfig(UpdateServiceConfig config)
{
    m_config = std::move(config);
    // A config given here is kept: StartCheck no longer loads the address from settings and
    // editing the address does not restart a check.
    m_configGiven = true;
}

// --- initialisation ---

void CSetWnd::Notify(TNotifyUI &msg)
{
    // Messages are dispatched by type, then by the sender's control name.
    const QString name = msg.SenderName();
    if (msg.sType == QLatin1String("windowinit")) {
        WindowInit();
    } else if (msg.sType == QLatin1String("click")) {
        if (name == QLatin1String("closebtn") || name == QLatin1String("laterbtn"))
            close();
        else if (name == QLatin1String("minbtn"))
            showMinimized();
        else if (name == QLatin1String("maxbtn"))
            showMaximized();
        else if (name == QLatin1String("restorebtn"))
            showNormal();
        else if (name == QLatin1String("update_check_btn"))
            StartCheck();
        else if (name == QLatin1String("autostart_check") ||
                 name == QLatin1String("start_hidden_check") ||
                 name == QLatin1String("close_to_tray_check"))
            if (auto *check = qobject_cast<QCheckBox *>(msg.pSender))
                OnShellOption(name, check->isChecked());
        // "menubtn" has no action.
    } else if (msg.sType == QLatin1String("itemselect")) {
        if (name == QLatin1String("Language_combox_info")) {
            // With a main port the new index is posted to the main window instead of applied here.
            const int index = int(msg.wParam);
            if (m_mainPort != nullptr)
                m_mainPort->Post(kMsgLanguageChanged, WParam(index), 0);
            else if (CLanguageManager::Shared().ApplyLanguage(index))
                OnLanguageChanged();
        }
    } else if (msg.sType == QLatin1String("return") || msg.sType == QLatin1String("killfocus")) {
        if (name == QLatin1String("update_service_edit"))
            OnServiceEdited();
    }
}

void CSetWnd::WindowInit()
{
    FillLanguages();
    LoadShellSettings();
    ControlUtil::SetText(Root(), "software_ver_label",
                         LookupText("software_rev_text") +
                             QString::fromStdString(ApplicationVersionText()));
    const CUpdateTimeFile timeFile;
    // Read before the check starts so the earlier date is shown until a new answer arrives.
    m_lastDate = QString::fromStdString(timeFile.Read());
    StartCheck();
}

void CSetWnd::FillLanguages()
{
    auto *combo = FindControl<QComboBox>("Language_combox_info");
    if (combo == nullptr)
        return;
    // Blocking signals keeps the rebuild from reporting selection changes.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const LanguageEntry &entry : CLanguageManager::Shared().Languages()) {
        combo->addItem(LookupText(entry.text));
        combo->setItemData(combo->count() - 1, entry.text, CTextResources::kTextIdRole);
    }
    // A negative current index falls back to the first entry.
    combo->setCurrentIndex(std::max(0, CLanguageManager::Shared().CurrentIndex()));
    // The funnel compares with the last index it reported.
    combo->setProperty("_vornel_combo_last", combo->currentIndex());
}

void CSetWnd::LoadShellSettings()
{
    auto set = [this](const char *name, bool on) {
        if (auto *check = FindControl<QCheckBox>(name)) {
            // Setting a box from code emits no change signal, so loading settings does not write
            // them back.
            const QSignalBlocker quiet(check);
            check->setChecked(on);
        }
    };
    set("autostart_check", ShellSettings::AutostartEnabled());
    set("start_hidden_check", ShellSettings::StartHidden());
    set("close_to_tray_check", ShellSettings::CloseToTray());
    if (auto *edit = FindControl<QLineEdit>("update_service_edit"))
        edit->setText(ShellSettings::UpdateServiceUrl());
}

void CSetWnd::OnShellOption(const QString &name, bool checked)
{
    if (name == QLatin1String("autostart_check")) {
        // When autostart cannot be changed the box is reset to the real state.
        if (!ShellSettings::SetAutostart(checked, QCoreApplication::applicationFilePath())) {
            Trace("autostart entry not changed");
            if (auto *check = FindControl<QCheckBox>("autostart_check")) {
                const QSignalBlocker quiet(check);
                check->setChecked(ShellSettings::AutostartEnabled());
            }
        }
    } else if (name == QLatin1String("start_hidden_check")) {
        ShellSettings::SetStartHidden(checked);
    } else if (name == QLatin1String("close_to_tray_check")) {
        ShellSettings::SetCloseToTray(checked);
    }
}

void CSetWnd::OnServiceEdited()
{
    auto *edit = FindControl<QLineEdit>("update_service_edit");
    if (edit == nullptr)
        return;
    const QString url = edit->text().trimmed();
    // An unchanged address does nothing, so losing focus without an edit, or the killfocus after a
    // return, starts no new check.
    if (url == ShellSettings::UpdateServiceUrl())
        return;
    // Without libcurl the address cannot be judged here; it is judged again
    // before every request, and the check then says what is missing.
    const HttpError judged =
        url.isEmpty() ? HttpError::None : CHttpClient::CheckUrl(url.toStdString());
    // An empty address is accepted and clears the service; the next check then reports that none
    // is set.
    if (judged != HttpError::None && judged != HttpError::NoLibrary) {
        // Refused: only https (or http to this computer) is used.
        edit->setStyleSheet("border-color: #E5484D;");
        edit->setToolTip(LookupText("update_service_refused_text"));
        return;
    }
    edit->setStyleSheet(QString());
    edit->setToolTip(QString());
    ShellSettings::SetUpdateServiceUrl(url);
    // A restart only helps when the config comes from settings.
    if (!m_configGiven)
        StartCheck();
}

// --- the update check ---

void CSetWnd::ClearList()
{
    for (CUpdateInfoListItemUI *entry : m_entries)
        delete entry;
    m_entries.clear();
}

void CSetWnd::StartCheck()
{
    // Waiting for the old worker first means two runs never overlap.
    StopCheck();
    if (!m_configGiven) {
        // Reloaded on each start so a newly saved address or CA file is used.
        m_config.baseUrl = ShellSettings::UpdateServiceUrl().toStdString();
        m_config.caFile = ShellSettings::UpdateCaFile().toStdString();
    }
    ClearList();
    // One slot per item, each Failed until its result arrives.
    m_results.assign(m_items.size(), UpdateCheckResult{});
    QWidget *list = FindControl("device_update_list_info");
    auto *layout = list != nullptr ? qobject_cast<QBoxLayout *>(list->layout()) : nullptr;
    for (const UpdateItem &item : m_items) {
        auto *entry = new CUpdateInfoListItemUI(list);
        entry->SetName(QString::fromStdString(UpdateItemName(item)));
        entry->SetInstalledText(QString::fromStdString(InstalledVersionText(item)));
        entry->SetServerText(QString());
        if (layout != nullptr)
            layout->insertWidget(int(m_entries.size()), entry);
        m_entries.push_back(entry);
    }
    m_anyChecked = false;
    // No worker starts here and m_checking stays false.
    if (!m_config.Configured() || m_items.empty()) {
        // Nothing is asked: no service is set, or there is nothing to ask about.
        for (CUpdateInfoListItemUI *entry : m_entries)
            entry->SetState(CUpdateInfoListItemUI::kCurrentNoUpdate);
        SetSummary(kSummaryNoInfo);
        return;
    }
    SetSummary(kSummaryChecking);
    m_checking = true;
    // Counts results still due; OnChecksDone runs when it reaches 0.
    m_pending = int(m_items.size());
    // Checker and items are copied into the task so the worker never reads m_config or m_items
    // while the UI changes them.
    const CUpdateChecker checker(m_config);
    const std::vector<UpdateItem> items = m_items;
    // Results from an earlier run carry an older number and OnResult drops them.
    const int run = ++m_run;
    m_worker.Start(this, [this, checker, items, run](const ThreadParam &param) {
        RunUpdateChecks(
            checker, items, param.stop, [this, run](size_t i, const UpdateCheckResult &r) {
                // Only the UI thread touches the list.
                QMetaObject::invokeMethod(
                    this, [this, run, i, r] { OnResult(run, i, r); }, Qt::QueuedConnection);
            });
    });
}

void CSetWnd::StopCheck()
{
    if (!m_checking && !m_worker.Running())
        return;
    // Waits in one-second steps, tracing each time, and blocks the UI thread until the worker has
    // stopped.
    while (!m_worker.Stop(1000))
        Trace("update check still stopping");
    m_checking = false;
}

void CSetWnd::OnResult(int run, size_t index, const UpdateCheckResult &result)
{
    // Results from an old run, after a stop, or for an index without a row are ignored.
    if (run != m_run || !m_checking || index >= m_entries.size())
        return;
    m_results[index] = result;
    CUpdateInfoListItemUI *entry = m_entries[index];
    entry->SetInstalledText(QString::fromStdString(result.installedText));
    switch (result.outcome) {
    case UpdateOutcome::Newer:
        entry->SetServerText(QString::fromStdString(result.serverText));
        entry->SetPath(QString::fromStdString(result.path));
        entry->SetState(CUpdateInfoListItemUI::kNeedUpdate);
        break;
    case UpdateOutcome::Current:
        entry->SetServerText(QString());
        entry->SetState(CUpdateInfoListItemUI::kUpToDate);
        break;
    case UpdateOutcome::Failed:
        entry->SetServerText(QString());
        entry->SetState(CUpdateInfoListItemUI::kCheckFailed);
        break;
    }
    // Every answered item stores today's date again, so the file is rewritten once per such
    // result.
    if (result.outcome != UpdateOutcome::Failed) {
        // Only a check that was answered counts as the last check.
        m_anyChecked = true;
        m_lastDate = QString::fromStdString(CUpdateTimeFile::Today());
        CUpdateTimeFile().Write(m_lastDate.toStdString());
    }
    if (--m_pending == 0)
        OnChecksDone();
}

void CSetWnd::OnChecksDone()
{
    m_checking = false;
    // All results are already delivered, so this only lets the worker end.
    m_worker.Stop(1000);
    bool updates = false;
    bool failures = false;
    bool noHttp = false;
    for (const UpdateCheckResult &r : m_results) {
        updates = updates || r.outcome == UpdateOutcome::Newer;
        failures = failures || r.outcome == UpdateOutcome::Failed;
        noHttp = noHttp || r.httpError == HttpError::NoLibrary;
    }
    // Updates win over a missing library, which wins over other failures: one Newer and one Failed
    // item shows updates.
    if (updates)
        SetSummary(kSummaryUpdates);
    else if (noHttp)
        SetSummary(kSummaryNoHttp);
    else if (failures)
        SetSummary(kSummaryFailed);
    else
        SetSummary(kSummaryLatest);
}

void CSetWnd::SetSummary(int summary)
{
    m_summary = summary;
    // The ring shows only while checking, the status image at all other times.
    const bool busy = summary == kSummaryChecking;
    ControlUtil::SetVisible(Root(), "update_status_ring", busy);
    ControlUtil::SetVisible(Root(), "update_status_image", !busy);
    if (m_ring != nullptr) {
        if (busy)
            m_ring->start();
        else
            m_ring->stop();
    }
    if (QWidget *image = FindControl("update_status_image")) {
        const bool failed = summary == kSummaryFailed || summary == kSummaryNoHttp;
        const char *state = summary == kSummaryUpdates ? "update" : failed ? "fail" : "ok";
        image->setProperty("state", state);
        ControlUtil::SetText(image, summary == kSummaryUpdates ? QStringLiteral("↑")
                                    : failed                   ? QStringLiteral("!")
                                                               : QStringLiteral("✓"));
        // Re-polishing makes style sheet rules on the changed "state" property take effect.
        image->style()->unpolish(image);
        image->style()->polish(image);
    }
    QWidget *text = FindControl("Update_Status_text");
    // The text ids are indexed by the summary value; values outside 0 to kSummaryNoHttp get no
    // text.
    static const char *const ids[] = {"GetUpdateInfoText",      "HaveUpdateInfoText",
                                      "NoUpdateInfoText",       "ISUpdateINGText",
                                      "UpdateIsLastText",       "UpdateCheckFailSummaryText",
                                      "UpdateNoHttpLibraryText"};
    if (text == nullptr || summary < 0 || summary > kSummaryNoHttp)
        return;
    // No info because no service is set gets its own text.
    if (summary == kSummaryNoInfo && !m_config.Configured()) {
        SetTextId(text, "NoUpdateServiceText");
    } else if (summary == kSummaryLatest) {
        // A composed text: rebuilt on a language change.
        text->setProperty("textId", QVariant());
        // The last check date is appended to the translated text.
        ControlUtil::SetText(text, LookupText(ids[summary]) + m_lastDate);
        // Showing latest asks the main window to clear its update badge.
        if (m_mainPort != nullptr)
            m_mainPort->Post(kMsgClearUpdateBadge, 0, 0);
    } else {
        SetTextId(text, ids[summary]);
    }
}

// --- window ---

void CSetWnd::OnLanguageChanged()
{
    FillLanguages();
    // Texts of controls with a text id are reapplied in the new language.
    CTextResources::Instance().ApplyTexts(this);
    ControlUtil::SetText(Root(), "software_ver_label",
                         LookupText("software_rev_text") +
                             QString::fromStdString(ApplicationVersionText()));
    // The composed latest text has no text id and is built again here.
    if (m_summary == kSummaryLatest)
        SetSummary(kSummaryLatest);
    if (layout() != nullptr)
        layout()->activate();
    update();
}

void CSetWnd::closeEvent(QCloseEvent *event)
{
    // Always closes (the base would route through reject()).
    StopCheck();
    // Accepted directly, after the worker has stopped.
    event->accept();
}

void CSetWnd::reject()
{
    // Closing through close() routes every reject through closeEvent and its StopCheck.
    close();
}

void CSetWnd::changeEvent(QEvent *event)
{
    // Button visibility follows the window state before the base handles the event.
    if (event->type() == QEvent::WindowStateChange)
        UpdateMaxButtons();
    CWindowBase::changeEvent(event);
}

void CSetWnd::UpdateMaxButtons()
{
    // The window keeps its size: neither button is offered.
    ControlUtil::SetVisible(Root(), "maxbtn", false);
    // Restore is shown only while the window is maximized.
    ControlUtil::SetVisible(Root(), "restorebtn", isMaximized());
}
