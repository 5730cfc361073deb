// The device list on the left of the main window and the device pages on
// its right: entries, device objects and power indicators made from the
// catalogue, interfaces bound to them as they come and go, and the
// selection.
#include "app/AppRules.h"
#include "app/DevicePageUI.h"
#include "app/MainWnd.h"
#include "app/WindowShell.h"
#include "coordination/LightingCoordinator.h"
#include "family/IlvaneUSBDevice.h"
#include "platform/Trace.h"
#include "ui/ControlUtil.h"
#include "ui/DialogBuilder.h"
#include "ui/DpiScaler.h"
#include "ui/MpDevicePowerUI.h"
#include "ui/OptionUI.h"
#include "ui/TextResources.h"

#include <QBoxLayout>
#include <QStackedWidget>
#include <mutex>

namespace {

// The layout of the power indicator built for each entry.
constexpr const char *kPowerLayout = "XML\\CustomControlXML\\MpDevicePower.xml";
// Delay of an entry's first cycle after its interface opens.
constexpr unsigned kFirstContactMs = 500;
// Delay of the presence timer after switching to the receiver.
constexpr unsigned kPresenceStartMs = 2000;
// 25 attempts 50 ms apart: the mode query waits about 1.25 s at most.
constexpr int kModeQueryAttempts = 25;
constexpr int kModeQueryGapMs = 50;
// Worker job key of the 2.4 GHz mode query (not a timer id).
constexpr unsigned kWorkModeQuery = 0x24;

// Types reached through a receiver.
bool IsWirelessType(int type)
{
    return type == kTypeMouseWireless || type == kTypeKeyboardWireless;
}
// Wired types that can have a receiver sibling in the slot table.
bool IsWiredPairType(int type)
{
    return type == kTypeMouse || type == kTypeKeyboard;
}

} // namespace

// Builds a list entry, device page, power indicator and device object for one catalogue row and
// registers them as a Family. An existing entry returns true at once; an out-of-range row returns
// false. If any tree or the device cannot be built, what was made is deleted and false returned,
// so a row never half exists. The entry's index is m_entries' size before it is appended, so the
// index matches its position in m_entries.
bool CMainWnd::CreateEntry(int rowIndex, int variant)
{
    if (rowIndex < 0 || rowIndex >= catalogue::DeviceRowCount() || EntryOfRow(rowIndex) != nullptr)
        return EntryOfRow(rowIndex) != nullptr;
    const DeviceCatalogueRow &row = catalogue::DeviceRow(rowIndex);
    const PageRow &pageRow = catalogue::Page(rowIndex);
    auto *list = ControlUtil::Find(Root(), "device_select_layout");
    auto *pages = ControlUtil::Find<QStackedWidget>(Root(), "device_switch");
    auto *powers = ControlUtil::Find<QStackedWidget>(Root(), "device_power_switch");
    if (list == nullptr || pages == nullptr || powers == nullptr)
        return false;

    CDialogBuilder builder;
    auto *powerTree = builder.Create(kPowerLayout, Callback());
    QWidget *entryTree = builder.Create(row.entryLayout, Callback());
    // The page is built where it stays, so its controls are styled once.
    auto *page = new CDevicePageUI(nullptr, pages);
    QWidget *pageTree = builder.Create(pageRow.pageLayout, Callback(), page);
    auto device = AppRules::CreateFamilyDevice(rowIndex);
    // The page is already parented to the stack, so it is deleted here explicitly.
    if (powerTree == nullptr || entryTree == nullptr || pageTree == nullptr || !device) {
        Trace("device entry of %s could not be built", row.familyName);
        delete powerTree;
        delete entryTree;
        delete page;
        return false;
    }
    page->SetContent(pageTree);
    auto family = std::make_unique<Family>();
    family->row = rowIndex;
    family->power = qobject_cast<CMpDevicePowerUI *>(powerTree);
    // The indicator may be the tree's root or a child of it.
    if (family->power == nullptr)
        family->power = powerTree->findChild<CMpDevicePowerUI *>();
    const int powerIndex = powers->addWidget(powerTree);
    if (family->power != nullptr) {
        family->power->SetDeviceType(row.typeCode, row.variant);
        // Only the families with a battery show its part.
        family->power->ShowPowerLayout(pageRow.powerLayoutShown != 0);
    }

    family->page = page;
    family->device = std::move(device);
    CIlvaneUSBDevice &dev = *family->device;
    dev.ApplyCatalogueRow(rowIndex);
    dev.SetMainWindow(this);
    dev.BindPage(family->page);
    // The page shows the zones while it is shown; the lighting thread sends
    // them to the device.
    family->page->SetPreviewSource([&dev] { dev.RefreshLightPreview(); });
    // The first primary slot of the row's type is bound; without one the first slot, or an empty
    // row if there are no slots.
    InterfaceRow bound = m_slots.empty() ? InterfaceRow{} : m_slots.front();
    for (const InterfaceRow &slot : m_slots)
        if (slot.typeCode == row.typeCode && slot.role == kRolePrimary) {
            bound = slot;
            break;
        }
    dev.SetInterfaceRow(bound);
    dev.InitDevicePage();
    m_routes->BindPage(*family->page, dev);
    const int pageIndex = pages->addWidget(family->page);

    auto *entry = new CDeviceOptionUI(entryTree, *this, int(m_entries.size()));
    if (auto *box = qobject_cast<QBoxLayout *>(list->layout()))
        box->insertWidget(int(m_entries.size()), entry);
    if (entry->SynchroOption() != nullptr)
        entry->SynchroOption()->setVisible(false);
    if (entry->SelectOption() != nullptr)
        entry->SelectOption()->SetGroup(row.optionGroup);
    entry->SetTabBinding("device_switch", pageIndex);
    entry->SetPowerIndicator(family->power, powerIndex);
    entry->SetDeviceType(row.typeCode, row.variant);
    // Every entry starts hidden; it shows once an interface attaches or its state message arrives.
    entry->SetEntryVisible(false);
    // The entry's name comes from the language files, as its tooltip does.
    std::string iconStem, nameId;
    // With a text id the name follows the language; otherwise the family name is fixed text.
    if (AppRules::EntryIcon(row.typeCode, row.variant, iconStem, nameId))
        SetTextId(ControlUtil::Find(entryTree, "device_select_name"),
                  QString::fromStdString(nameId));
    else
        ControlUtil::SetText(entryTree, "device_select_name", row.familyName);
    entry->SetDevice(&dev);
    dev.BindEntry(entry);
    // Changes made on the device itself are read back through the entry's timers.
    dev.SetEntryTimerTarget(entry);
    family->entry = entry;
    // A new entry is built at 96 dpi and scaled to the window's current dpi.
    if (Dpi() != 96) {
        DpiScaler::Apply(entry, Dpi());
        DpiScaler::Apply(family->page, Dpi());
        DpiScaler::Apply(powerTree, Dpi());
    }
    m_entries.push_back(entry);
    // The device joins the lighting roster only after the whole family is complete.
    m_lighting->Roster().Add(&dev);
    m_families.push_back(std::move(family));
    // The family marks what lives as long as the page; it starts at the
    // first contact, on the entry's worker.
    dev.OnPageBuilt();
    return true;
}

CMainWnd::Family *CMainWnd::FamilyOfSlot(int slot)
{
    // A slot maps to its family by type through the catalogue row; the first family with that row
    // is returned.
    if (slot < 0 || slot >= int(m_slots.size()))
        return nullptr;
    const int row = catalogue::DeviceRowOfType(m_slots[std::size_t(slot)].typeCode);
    for (auto &family : m_families)
        if (family->row == row)
            return family.get();
    return nullptr;
}

CMainWnd::Family *CMainWnd::FamilyOfEntry(const CDeviceOptionUI *entry)
{
    for (auto &family : m_families)
        if (family->entry == entry)
            return family.get();
    return nullptr;
}

void CMainWnd::InterfaceArrived(int slot)
{
    // Out-of-range slots are ignored.
    if (slot < 0 || slot >= int(m_slots.size()))
        return;
    const int type = m_slots[std::size_t(slot)].typeCode;
    Trace("%s", type == kTypeMouse || type == kTypeMouseWireless ? "添加一个鼠标设备"
                : type == kTypeKeyboard || type == kTypeKeyboardWireless ? "添加一个键盘设备"
                                                                         : "添加一个鼠标垫设备");
    // A family is created on the first arrival of its type, with variant 0.
    if (FamilyOfSlot(slot) == nullptr)
        CreateEntry(catalogue::DeviceRowOfType(type), 0);
    Attach(slot);
    // Every arrival brings the window to front, even one started hidden.
    ShowAndRaise();
}

// Binds one arrived interface to its family's device. A secondary interface only opens the
// notification channel. A wired interface whose receiver sibling is connected moves the link over.
// Otherwise the link opens on the wired or wireless channel unless already open; a failed open
// stops here and the entry stays as it was.
void CMainWnd::Attach(int slot)
{
    Family *family = FamilyOfSlot(slot);
    if (family == nullptr || !family->device)
        return;
    CIlvaneUSBDevice &device = *family->device;
    CDeviceLink &link = device.Link();
    const InterfaceRow &row = m_slots[std::size_t(slot)];
    if (row.role == kRoleSecondary) {
        // The family's consumer-control interface, where the device reports
        // changes made on the device itself.
        if (!device.OpenNotificationChannel(row.typeCode, row.devicePath))
            Trace("cannot listen on %s", row.devicePath.c_str());
        return;
    }
    // siblingIndex is checked against the table before it is used.
    const bool paired = row.paired != 0 && row.siblingIndex < m_slots.size();
    const InterfaceRow *sibling = paired ? &m_slots[row.siblingIndex] : nullptr;
    if (sibling != nullptr && sibling->connected != 0 && IsWiredPairType(row.typeCode)) {
        // The cable was plugged into a device that ran through its receiver.
        SwitchLink(*family, int(row.siblingIndex), slot);
        return;
    }
    if (!link.IsOpen()) {
        // The channel opens under the link lock, so a worker never sees a half-opened link.
        std::lock_guard lock(link.LinkLock());
        const bool wireless = IsWirelessType(row.typeCode);
        CHidDevice &channel = wireless ? link.WirelessChannel() : link.WiredChannel();
        if (channel.Open(row.devicePath, true, true, true, false)) {
            link.SetOpen(true);
            link.SetLinkMode(wireless ? CDeviceLink::kModeWireless : CDeviceLink::kModeWired);
            device.SetInterfaceRow(row);
        } else {
            Trace("cannot open %s", row.devicePath.c_str());
            return;
        }
    }
    CDeviceOptionUI *entry = family->entry;
    if (entry == nullptr)
        return;
    // Wireless entries are not shown here; a wired one is, selected if it is the only visible
    // entry.
    if (!IsWirelessType(row.typeCode))
        ShowEntry(entry->Index(), true, VisibleEntryCount() == 0);
    // The first cycle starts even when the link was already open.
    entry->StartCycle(kFirstContactMs);
}

// Moves a device between its wired interface and its receiver: pending work is cancelled, both
// channels closed, and the target channel opened under the link lock. The interface row is bound
// even when the open fails.
void CMainWnd::SwitchLink(Family &family, int fromSlot, int toSlot)
{
    CIlvaneUSBDevice &device = *family.device;
    CDeviceLink &link = device.Link();
    const InterfaceRow &to = m_slots[std::size_t(toSlot)];
    const bool wireless = IsWirelessType(to.typeCode);
    CDeviceOptionUI *entry = family.entry;
    // What was queued for the old connection is dropped; closing the
    // channels first ends any exchange the worker has on the wire, so the
    // link lock is free at once.
    if (entry != nullptr)
        entry->CancelWork();
    // Closing outside the lock lets a worker blocked on the wire return and release the lock.
    link.WiredChannel().Close();
    link.WirelessChannel().Close();
    {
        std::lock_guard lock(link.LinkLock());
        CHidDevice &channel = wireless ? link.WirelessChannel() : link.WiredChannel();
        const bool open = channel.Open(to.devicePath, true, true, true, false);
        link.SetOpen(open);
        link.SetLinkMode(wireless ? CDeviceLink::kModeWireless : CDeviceLink::kModeWired);
        device.SetInterfaceRow(to);
    }
    (void)fromSlot;
    if (entry == nullptr)
        return;
    if (wireless) {
        if (device.PowerLayoutShown()) {
            // The receiver needs a moment before it reports its 2.4 GHz mode:
            // asked on the device's worker, never on the UI thread.
            entry->QueueWork(kWorkModeQuery, [&device, entry](const ThreadParam &param) {
                for (int attempt = 0; attempt < kModeQueryAttempts; ++attempt) {
                    if (!entry->WorkCurrent() || device.Link().QueryPresence() == 1)
                        break;
                    Trace("获取2.4G模式失败");
                    if (param.SleepOrStop(kModeQueryGapMs))
                        return;
                }
                if (entry->WorkCurrent())
                    device.ReadPowerStatus();
            });
        }
        // Through the receiver the entry is not shown here; the presence timer runs 2 s later.
        SetTimer(entry, kTimerPresence, kPresenceStartMs);
    } else {
        SetTimer(entry, kTimerDeviceOpened, kFirstContactMs);
        // The entry is shown by a posted message, after the current message finishes.
        Post(CDeviceOptionUI::kMsgEntryState, WParam(entry->Index()), 1);
        if (device.PowerLayoutShown())
            entry->QueueWork(kTimerPowerStatus,
                             [&device](const ThreadParam &) { device.ReadPowerStatus(); });
    }
}

// Undoes one removed interface. A secondary interface only closes its notification channel. A
// wired interface with a connected receiver sibling switches back to the receiver. Otherwise the
// device is closed and its entry hidden only if the removed interface, or its sibling's type, is
// the bound one.
void CMainWnd::InterfaceRemoved(int slot)
{
    if (slot < 0 || slot >= int(m_slots.size()))
        return;
    const InterfaceRow &row = m_slots[std::size_t(slot)];
    const int type = row.typeCode;
    Trace("%s", type == kTypeKeyboard || type == kTypeKeyboardWireless ? "删除一个键盘设备"
                : type == kTypeMouse || type == kTypeMouseWireless     ? "删除一个鼠标设备"
                                                                   : "删除一个鼠标垫设备");
    Family *family = FamilyOfSlot(slot);
    if (family == nullptr || !family->device)
        return;
    CIlvaneUSBDevice &device = *family->device;
    if (row.role == kRoleSecondary) {
        device.CloseNotificationChannel(type);
        return;
    }
    const bool paired = row.paired != 0 && row.siblingIndex < m_slots.size();
    if (paired && m_slots[row.siblingIndex].connected != 0 && IsWiredPairType(type)) {
        // The cable was pulled: back to the receiver.
        SwitchLink(*family, slot, int(row.siblingIndex));
        return;
    }
    const InterfaceRow &bound = device.BoundInterface();
    // The bound interface matches by type, interface number and collection number.
    const bool boundHere = bound.typeCode == row.typeCode &&
                           bound.interfaceNumber == row.interfaceNumber &&
                           bound.collectionNumber == row.collectionNumber;
    if (!boundHere && !(paired && bound.typeCode == m_slots[row.siblingIndex].typeCode))
        return;
    CDeviceLink &link = device.Link();
    // Closing the channels ends an exchange the worker has waiting on the
    // device at once; the UI thread never waits for the device.
    link.SetOpen(false);
    link.WiredChannel().Close();
    link.WirelessChannel().Close();
    if (family->entry != nullptr) {
        family->entry->CancelWork();
        // Cancelling work and forgetting timers come before hiding, so nothing runs for the entry
        // afterwards.
        ForgetTimers(family->entry);
        HideEntry(family->entry->Index());
    }
}

void CMainWnd::ShowEntry(int index, bool visible, bool select)
{
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= m_entries.size())
        return;
    CDeviceOptionUI *entry = m_entries[index];
    entry->SetEntryVisible(visible);
    if (select) {
        ControlUtil::SelectTab(Root(), entry->TabLayout(), entry->TabIndex());
        auto *powers = ControlUtil::Find<QStackedWidget>(Root(), "device_power_switch");
        if (powers != nullptr) {
            // The power stack is hidden for an entry without an indicator.
            powers->setVisible(entry->PowerIndex() >= 0);
            if (entry->PowerIndex() >= 0)
                powers->setCurrentIndex(entry->PowerIndex());
        }
        entry->Select(false);
    }
    int visibleCount = 0, synchronised = 0;
    for (CDeviceOptionUI *e : m_entries) {
        if (!e->IsEntryVisible())
            continue;
        ++visibleCount;
        if (e->IsSynchronised())
            ++synchronised;
    }
    UpdateNoDevice();
    // Fewer than two visible entries end the light hold of every device.
    if (visibleCount < 2) {
        // Synchronised lighting needs two devices; the lighting panel offers
        // it from two on.
        for (auto &family : m_families)
            if (family->device)
                family->device->Link().SetLightHold(false);
    }
    // With fewer than two synchronised visible entries, synchronisation is cleared on all entries,
    // hidden ones included.
    if (synchronised < 2)
        for (CDeviceOptionUI *e : m_entries)
            e->SetSynchronised(false);
    // The roster follows the selection, or gets null when nothing visible is selected.
    m_lighting->Roster().SetSelected(SelectedDevice());
}

void CMainWnd::HideEntry(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    CDeviceOptionUI *entry = m_entries[index];
    const bool wasSelected = entry->IsEntryVisible() && entry->IsSelected();
    // The replacement is the first other visible entry, found before this one is hidden.
    int other = -1;
    if (wasSelected) {
        for (int i = 0; i < m_entries.size(); ++i)
            if (i != index && m_entries[i]->IsEntryVisible()) {
                other = i;
                break;
            }
    }
    if (wasSelected) {
        // Nothing stays open or running for a device that went away.
        CWindowShell::CloseChildWindows(*this);
        emit SelectedEntryHidden(entry->Device());
    }
    ShowEntry(index, false, false);
    // A hidden unselected entry leaves the selection alone; with no other visible entry nothing is
    // selected.
    if (other >= 0)
        ShowEntry(other, true, true);
}

void CMainWnd::UpdateNoDevice()
{
    const bool none = VisibleEntryCount() == 0;
    ControlUtil::SetVisible(Root(), "No_device_Link", none);
    if (none) {
        // With no device shown, both stacks go back to page 0.
        ControlUtil::SelectTab(Root(), "device_power_switch", 0);
        ControlUtil::SelectTab(Root(), "device_switch", 0);
    }
    ControlUtil::SetVisible(Root(), "device_switch", !none);
}

bool CMainWnd::NoDeviceShown() const
{
    const QWidget *w = ControlUtil::Find(Root(), "No_device_Link");
    return w != nullptr && ControlUtil::IsVisible(w);
}

void CMainWnd::OnDeviceSelected(CDeviceOptionUI *entry)
{
    if (entry == nullptr || !entry->IsEntryVisible())
        return;
    ShowEntry(entry->Index(), true, true);
}

void CMainWnd::SelectPrevious()
{
    // Without a visible selected entry nothing happens; otherwise the nearest visible entry before
    // it is selected.
    int selected = -1;
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->IsEntryVisible() && m_entries[i]->IsSelected())
            selected = i;
    for (int i = selected - 1; selected >= 0 && i >= 0; --i)
        if (m_entries[i]->IsEntryVisible()) {
            ShowEntry(i, true, true);
            return;
        }
}

void CMainWnd::SelectNext()
{
    // The first visible selected entry is the start; the next visible one after it is selected,
    // and none at the end.
    int selected = -1;
    for (int i = 0; i < m_entries.size() && selected < 0; ++i)
        if (m_entries[i]->IsEntryVisible() && m_entries[i]->IsSelected())
            selected = i;
    for (int i = selected + 1; selected >= 0 && i < m_entries.size(); ++i)
        if (m_entries[i]->IsEntryVisible()) {
            ShowEntry(i, true, true);
            return;
        }
}

int CMainWnd::FirstVisibleEntry() const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->IsEntryVisible())
            return i;
    return -1;
}

int CMainWnd::VisibleEntryCount() const
{
    int count = 0;
    // Counts only entries marked visible, whatever the window's own visibility.
    for (CDeviceOptionUI *e : m_entries)
        count += e->IsEntryVisible() ? 1 : 0;
    return count;
}

CIlvaneUSBDevice *CMainWnd::SelectedDevice() const
{
    // Returns the device of the first visible selected entry, or null.
    for (CDeviceOptionUI *e : m_entries)
        if (e->IsEntryVisible() && e->IsSelected())
            return e->Device();
    return nullptr;
}

CDeviceOptionUI *CMainWnd::EntryOfRow(int rowIndex) const
{
    // Linear search over the families; the first with the row wins.
    for (const auto &family : m_families)
        if (family->row == rowIndex)
            return family->entry;
    return nullptr;
}

CDevicePageUI *CMainWnd::PageOfRow(int rowIndex) const
{
    for (const auto &family : m_families)
        if (family->row == rowIndex)
            return family->page;
    return nullptr;
}

CIlvaneUSBDevice *CMainWnd::DeviceOfRow(int rowIndex) const
{
    for (const auto &family : m_families)
        if (family->row == rowIndex)
            return family->device.get();
    return nullptr;
}
