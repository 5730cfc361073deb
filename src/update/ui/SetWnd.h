#pragma once

#include "platform/WorkerThread.h"
#include "ui/WindowBase.h"
#include "update/UpdateCheck.h"

#include <QPointer>
#include <vector>

class CUpdateInfoListItemUI;
class IMainWindowPort;
class QTimer;

// The settings window: the language, the program's start and close
// behaviour, and the update list. Opening it checks the update service for
// every item on a worker thread; the worker only posts its results to the UI
// thread, which fills the list. Closing the window always closes it (and
// cancels a running check); it never ends the program.
class CSetWnd : public CWindowBase
{
    Q_OBJECT
public:
    // Page summary of the update list.
    enum Summary {
        kSummaryChecking = 0, // "GetUpdateInfoText"
        kSummaryUpdates = 1,  // "HaveUpdateInfoText"
        kSummaryNoInfo = 2,   // "NoUpdateInfoText": no service, or nothing to check
        kSummaryUpdating = 3, // "ISUpdateINGText"
        kSummaryLatest = 4,   // "UpdateIsLastText" + the date of the last check
        kSummaryFailed = 5,   // "UpdateCheckFailSummaryText"
        kSummaryNoHttp = 6,   // "UpdateNoHttpLibraryText": libcurl could not be loaded
    };
    // Messages to the main window.
    static constexpr unsigned kMsgLanguageChanged = 0x0C11;
    static constexpr unsigned kMsgClearUpdateBadge = 0x0C16;

    // mainPort: where the language choice and the badge message go (null:
    // the language is applied here).
    CSetWnd(QWidget *mainWindow, IMainWindowPort *mainPort);
    ~CSetWnd() override;

    // Opens the settings window over mainWindow without blocking (window
    // modal); while one is open, it is raised instead. besideSetButton: its
    // right edge 30 and its top 60 (scaled) pixels inside the main window's
    // top-right corner; otherwise centred.
    static CSetWnd *Open(QWidget *mainWindow, IMainWindowPort *mainPort,
                         std::vector<UpdateItem> items, bool besideSetButton);
    static CSetWnd *Current();

    // The items to check, and how to reach the service (read from the
    // settings file when not given).
    void SetItems(std::vector<UpdateItem> items) { m_items = std::move(items); }
    void SetServiceConfig(UpdateServiceConfig config);
    // Builds the list and starts the check (once the window is shown this
    // happens by itself).
    void StartCheck();
    bool Checking() const { return m_checking; }

    int SummaryState() const { return m_summary; }
    int EntryCount() const { return int(m_entries.size()); }
    CUpdateInfoListItemUI *Entry(int index) const;

    // The main window applied a language: rebuild composed texts, re-layout.
    void OnLanguageChanged();

    void Notify(TNotifyUI &msg) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void changeEvent(QEvent *event) override;

private:
    void WindowInit();
    void FillLanguages();
    void LoadShellSettings();
    void OnShellOption(const QString &name, bool checked);
    void OnServiceEdited();
    void StopCheck();
    void OnResult(int run, size_t index, const UpdateCheckResult &result);
    void OnChecksDone();
    void SetSummary(int summary);
    void ClearList();
    void UpdateMaxButtons();

    IMainWindowPort *m_mainPort = nullptr;
    std::vector<UpdateItem> m_items;
    std::vector<CUpdateInfoListItemUI *> m_entries;
    std::vector<UpdateCheckResult> m_results;
    UpdateServiceConfig m_config;
    bool m_configGiven = false;
    CWorkerThread m_worker;
    QTimer *m_ring = nullptr;
    QString m_lastDate;
    int m_summary = -1;
    int m_pending = 0;
    int m_run = 0; // which check a posted result belongs to
    bool m_checking = false;
    bool m_anyChecked = false;
};
