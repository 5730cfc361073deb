/*
 * Builds the profile strip of a device page from its layout and forwards each menu action to
 * m_store. After each action that can change the list, FillCombo refills the combo from the store,
 * so the combo mirrors the store's items and selection. SetDeviceType has to come before
 * InitProfiles, because InitProfiles passes m_type on to the store. The function tabs are
 * addressed by number 1 to 8 through kTabs.
 */
#include "profile/ui/DeviceProfileUI.h"

#include "ui/ControlUtil.h"
#include "ui/OptionUI.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <vector>

namespace {

// The function tabs, numbered 1 to 8 in this order.
const char *const kTabs[CDeviceProfileUI::kTabCount] = {
    "deng_Op_tab",   "key_Op_tab",        "macro_Op_tab", "system_Op_tab",
    "cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"};

// These are indices into kTabs, 0 to 7; SelectTab and SelectedTab number the same tabs from 1 to
// 8.
enum Tab { kLight = 0, kKeys, kMacros, kSystem, kPointer, kVoice, kMagic, kVirtual };

} // namespace

CDeviceProfileUI::CDeviceProfileUI(QWidget *parent)
    : CDevicePanelUI(kLayout, parent, BuildMode::AtOnce)
{
    // The profile menu starts hidden; ShowProfileMenu toggles it.
    if (auto *menu = Control("profile_menu_layout"))
        menu->setVisible(false);
}

void CDeviceProfileUI::SetDeviceType(int type)
{
    // Types 6 and 9 are folded into 2 and 1 before m_type is set, so the group names and the store
    // use the folded type.
    if (type == 6)
        type = 2;
    else if (type == 9)
        type = 1;
    m_type = type;
    // Each page's tabs are a choice of their own.
    for (const char *name : kTabs)
        if (auto *tab = Control<COptionUI>(name))
            tab->SetGroup(QStringLiteral("function_tab_%1").arg(type));
    std::vector<int> hidden;
    std::vector<int> shown;
    // Tabs named in neither list keep whatever visibility they already had; type 2 and unlisted
    // types change none.
    switch (type) {
    case 1:
        hidden = {kPointer};
        break;
    case 3:
    case 5:
        hidden = {kPointer, kMacros, kSystem, kKeys};
        break;
    case 4:
        hidden = {kPointer, kMacros, kKeys};
        break;
    case 7:
        hidden = {kPointer, kMacros, kSystem, kKeys};
        shown = {kVoice, kMagic, kVirtual};
        break;
    default:
        break;
    }
    for (int tab : hidden)
        ControlUtil::SetVisible(Content(), kTabs[tab], false);
    for (int tab : shown)
        ControlUtil::SetVisible(Content(), kTabs[tab], true);
}

void CDeviceProfileUI::InitProfiles(const std::filesystem::path &folder,
                                    const std::filesystem::path &defaultProfile)
{
    m_store.SetFolders(folder, defaultProfile);
    m_store.SetDeviceType(m_type);
    m_store.InitProfiles();
    FillCombo();
}

void CDeviceProfileUI::FillCombo()
{
    auto *combo = Control<QComboBox>("device_profile_combo");
    // The selection comes from the store, not from the combo.
    const int selected = m_store.GetSelectedIndex();
    if (combo != nullptr) {
        // Filling is not a choice of the user: no notification.
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const ProfileItem &item : m_store.Items()) {
            const QString name = QString::fromStdString(item.name);
            // Each item's data is its name as well.
            combo->addItem(name, name);
        }
        // An index of -1 leaves the combo with no current item.
        combo->setCurrentIndex(selected);
        combo->setProperty("_vornel_combo_last", selected);
    }
    // The name edit changes only for a valid index; otherwise it keeps its old text.
    if (selected >= 0 && selected < int(m_store.Items().size()))
        SetNameText(QString::fromStdString(m_store.Items()[std::size_t(selected)].name));
}

int CDeviceProfileUI::GetSelectedIndex() const
{
    const auto *combo = Control<QComboBox>("device_profile_combo");
    return combo != nullptr ? combo->currentIndex() : -1;
}

QString CDeviceProfileUI::GetNameText() const
{
    const auto *edit = Control<QLineEdit>("device_profile_name_edit");
    return edit != nullptr ? edit->text() : QString();
}

void CDeviceProfileUI::SetNameText(const QString &text)
{
    if (auto *edit = Control<QLineEdit>("device_profile_name_edit"))
        edit->setText(text);
}

void CDeviceProfileUI::ShowProfileMenu(bool on)
{
    ControlUtil::SetVisible(Content(), "profile_menu_layout", on);
}

bool CDeviceProfileUI::IsProfileMenuShown() const
{
    const QWidget *menu = Control("profile_menu_layout");
    return menu != nullptr && ControlUtil::IsVisible(menu);
}

bool CDeviceProfileUI::SelectTab(int tab)
{
    // Tabs are numbered from 1, so tab 1 is kTabs[0].
    if (tab < 1 || tab > kTabCount)
        return false;
    auto *chosen = Control<COptionUI>(kTabs[tab - 1]);
    if (chosen == nullptr)
        return false;
    for (const char *name : kTabs)
        if (auto *other = Control<COptionUI>(name); other != nullptr && other != chosen)
            other->Selected(false, false);
    chosen->Selected(true, false);
    return true;
}

int CDeviceProfileUI::SelectedTab() const
{
    for (int i = 0; i < kTabCount; ++i)
        if (const auto *tab = Control<COptionUI>(kTabs[i]); tab != nullptr && tab->IsSelected())
            return i + 1;
    // 0 means no tab is selected.
    return 0;
}

bool CDeviceProfileUI::NewProfile()
{
    // The limit is checked here, before the store is asked to create anything.
    if (AtLimit())
        return false;
    const int selected = m_store.GetSelectedIndex();
    const bool made = m_store.NewProfile();
    // The profile the device runs stays the one recorded as selected.
    if (made && selected >= 0)
        m_store.SelectProfile(selected);
    FillCombo();
    return made;
}

bool CDeviceProfileUI::DeleteProfile()
{
    const bool deleted = m_store.DeleteProfile();
    // The combo is refilled even when deletion fails.
    FillCombo();
    return deleted;
}

bool CDeviceProfileUI::CopyProfile()
{
    if (AtLimit())
        return false;
    const bool copied = m_store.CopyProfile();
    FillCombo();
    return copied;
}

int CDeviceProfileUI::RenameProfile(const QString &name)
{
    const int result = m_store.RenameProfile(name.toStdString());
    FillCombo();
    return result;
}

std::string CDeviceProfileUI::ImportProfile(const std::filesystem::path &file)
{
    if (AtLimit())
        return "limit";
    std::string error;
    if (!m_store.ImportProfile(file, &error))
        return error.empty() ? std::string("refused") : error;
    FillCombo();
    return {};
}

bool CDeviceProfileUI::ExportProfile(const std::filesystem::path &file)
{
    // Exporting leaves the list unchanged, so no refill is needed.
    return m_store.ExportProfile(file);
}

bool CDeviceProfileUI::ResetProfile()
{
    const bool reset = m_store.ResetProfile();
    FillCombo();
    return reset;
}

bool CDeviceProfileUI::SelectProfile(int index)
{
    // A refused selection leaves the combo as it is.
    if (!m_store.SelectProfile(index))
        return false;
    FillCombo();
    return true;
}
