// The main window's side of the settings window and of language switches.
#include "app/MainWnd.h"

#include "family/IlvaneUSBDevice.h"
#include "ui/AboutWnd.h"
#include "ui/HeapTrimTimer.h"
#include "ui/TextResources.h"
#include "update/ui/SetWnd.h"

#include <QLayout>
#include <QSystemTrayIcon>

std::vector<UpdateItem> CMainWnd::UpdateItems() const
{
    // One item per table row; a row is filled by the family of that row
    // whose link is open, and only filled rows are checked.
    std::vector<UpdateItem> rows = UpdateProductTable();
    rows.pop_back(); // the application row comes last, filled below
    for (const CDeviceOptionUI *entry : m_entries) {
        CIlvaneUSBDevice *device = entry->Device();
        if (device == nullptr || !device->Link().IsOpen())
            continue;
        const int row = UpdateRowOfType(device->TypeCode());
        if (row >= 0 && rows[size_t(row)].version == 0)
            rows[size_t(row)].version = device->Link().FirmwareVersion();
    }
    std::vector<UpdateItem> items;
    for (const UpdateItem &row : rows)
        if (row.version != 0)
            items.push_back(row);
    items.push_back(ApplicationUpdateItem());
    return items;
}

void CMainWnd::OpenSettings(bool besideSetButton)
{
    CSetWnd::Open(this, this, UpdateItems(), besideSetButton);
}

void CMainWnd::OnLanguageApplied()
{
    // The texts that carry ids are already replaced; these are composed.
    if (m_tray != nullptr)
        m_tray->setToolTip(LookupText("tray_tooltip_text"));
    for (auto &family : m_families)
        if (family->device)
            family->device->RefreshPage();
    if (CAboutWnd *about = CAboutWnd::Current())
        about->OnLanguageChanged();
    if (CSetWnd *settings = CSetWnd::Current())
        settings->OnLanguageChanged();
    if (Root() != nullptr && Root()->layout() != nullptr)
        Root()->layout()->activate();
    update();
    CHeapTrimTimer::Request();
}
