/*
 * Loads one update-list row from an XML layout and maps an integer state to a text id and to the
 * visibility, colour and enabled state of the row's child widgets. The constructor builds the
 * body, finds the check box and applies kChecking. After that, SetState records each new state and
 * ApplyState restyles the body from it. The text, progress and visibility helpers reach the body's
 * children by object name through ControlUtil, so they depend on those names being in the layout
 * file.
 */
#include "update/ui/UpdateInfoListItemUI.h"

#include "ui/ControlUtil.h"
#include "ui/DialogBuilder.h"
#include "ui/TextResources.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Indexed by the State value, so the order must follow the enum: 11 entries for kCurrentNoUpdate
// (0) to kChecking (10). kNeedUpdate and kNeedUpdateToo share "NeedUpdateText". For example, state
// 10 gives "UpdateCheckingText".
const char *const kStateTexts[] = {
    "LessUpdateText",  "NeedUpdateText",      "NeedUpdateText",     "DownloadWaitText",
    "DownloadIngText", "DownloadOkText",      "UpdateIngText",      "UpdateOkText",
    "UpdateFailText",  "UpdateCheckFailText", "UpdateCheckingText",
};

} // namespace

CUpdateInfoListItemUI::CUpdateInfoListItemUI(QWidget *parent) : QWidget(parent)
{
    setObjectName("update_list_item");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = CDialogBuilder().Create("XML\\CustomControlXML\\device_Update_list_item.xml", nullptr,
                                     this);
    // If the builder returns null, m_body and m_check stay null; ApplyState then returns early,
    // and SetName and Name see no check box.
    if (m_body != nullptr) {
        layout->addWidget(m_body);
        m_check = ControlUtil::Find<QCheckBox>(m_body, "check_name_select");
    }
    setFixedHeight(50);
    // m_state starts at -1, so this call always differs from it and gives a new entry the checking
    // look.
    SetState(kChecking);
}

QString CUpdateInfoListItemUI::StateTextId(int state)
{
    // Out-of-range states give an empty id, which SetState takes as a refusal: SetState(11) or
    // SetState(-1) leaves the entry as it was.
    if (state < 0 || state >= int(std::size(kStateTexts)))
        return {};
    return kStateTexts[state];
}

void CUpdateInfoListItemUI::SetName(const QString &name)
{
    if (m_check != nullptr)
        m_check->setText(name);
}

QString CUpdateInfoListItemUI::Name() const
{
    return m_check != nullptr ? m_check->text() : QString();
}

void CUpdateInfoListItemUI::SetInstalledText(const QString &text)
{
    ControlUtil::SetText(m_body, "OldRev", text);
}

void CUpdateInfoListItemUI::SetServerText(const QString &text)
{
    ControlUtil::SetText(m_body, "updateRev", text);
    // The offered version label is hidden while it has no text, so only entries with a server
    // version show it.
    ControlUtil::SetVisible(m_body, "updateRev", !text.isEmpty());
}

QString CUpdateInfoListItemUI::InstalledText() const
{
    return ControlUtil::Text(ControlUtil::Find(m_body, "OldRev"));
}

QString CUpdateInfoListItemUI::ServerText() const
{
    return ControlUtil::Text(ControlUtil::Find(m_body, "updateRev"));
}

void CUpdateInfoListItemUI::SetPath(const QString &path)
{
    m_path = path;
    setToolTip(path);
}

void CUpdateInfoListItemUI::SetProgress(int percent)
{
    // The percent is not clamped; the bar and the label get the same number, e.g. 42 shows "42%".
    if (auto *bar = ControlUtil::Find<QProgressBar>(m_body, "update_status_ing"))
        bar->setValue(percent);
    ControlUtil::SetText(m_body, "update_progress_value", QString::number(percent) + "%");
}

void CUpdateInfoListItemUI::SetState(int state)
{
    // A repeat of the current state returns before any restyling; an unknown state is ignored
    // entirely.
    if (state == m_state || StateTextId(state).isEmpty())
        return;
    m_state = state;
    ApplyState();
}

void CUpdateInfoListItemUI::ApplyState()
{
    if (m_body == nullptr)
        return;
    SetTextId(ControlUtil::Find(m_body, "update_status_text"), StateTextId(m_state));
    // The progress bar and its percentage show only while downloading or updating; the done mark
    // shows only in kDownloaded.
    const bool progress = m_state == kDownloading || m_state == kUpdating;
    ControlUtil::SetVisible(m_body, "update_status_ing", progress);
    ControlUtil::SetVisible(m_body, "update_progress_value", progress);
    ControlUtil::SetVisible(m_body, "update_status_ok", m_state == kDownloaded);
    // Only an entry with an update, or whose update failed, can be ticked.
    const bool enabled =
        m_state == kNeedUpdate || m_state == kNeedUpdateToo || m_state == kUpdateFailed;
    if (m_check != nullptr) {
        m_check->setEnabled(enabled);
        // States with nothing left to act on get the white/grey check box style; every other state
        // gets the blue one.
        const bool plain = m_state == kCurrentNoUpdate || m_state == kUpToDate ||
                           m_state == kCheckFailed || m_state == kChecking;
        m_check->setStyleSheet(
            plain ? "QCheckBox { color: #FFFFFF; } QCheckBox:disabled { color: #666666; }"
                  : "QCheckBox { color: #0099FF; } QCheckBox:disabled { color: #0078C8; }");
    }
    // Failures turn the status text red and only kNeedUpdate turns it blue (not kNeedUpdateToo);
    // the empty sheet otherwise drops a colour left by an earlier state.
    if (QWidget *status = ControlUtil::Find(m_body, "update_status_text"))
        status->setStyleSheet(m_state == kCheckFailed || m_state == kUpdateFailed
                                  ? "color: #E5484D;"
                              : m_state == kNeedUpdate ? "color: #0099FF;"
                                                       : QString());
}
