#pragma once

#include "profile/ProfileStore.h"
#include "ui/DevicePanelUI.h"

#include <filesystem>
#include <string>

class QComboBox;

// The strip at the top of every device page: the profile combo with the name
// edit, the profile menu (new, delete, copy, rename, reset, import, export)
// and the row of function tabs. It drives the family's profile store; the
// router calls it and then brings the device up to date.
class CDeviceProfileUI : public CDevicePanelUI
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\DeviceProfile.xml";
    static constexpr int kTabCount = 8;
    // At most this many profiles per family, whichever way they are made.
    static constexpr int kMaxProfiles = CProfileStore::kMaxNewProfiles;

    explicit CDeviceProfileUI(QWidget *parent = nullptr);

    // The tab row follows the device type (1 keyboard, 2 mouse, 3 mousepad,
    // 7 headset; 6 and 9 count as 2 and 1).
    void SetDeviceType(int type);
    int DeviceType() const { return m_type; }
    // The family folder and factory profile; reads the list and fills the combo.
    void InitProfiles(const std::filesystem::path &folder,
                      const std::filesystem::path &defaultProfile);

    // Combo selection, or -1 without a combo or selection.
    int GetSelectedIndex() const;
    QString GetNameText() const;
    void SetNameText(const QString &text);
    void ShowProfileMenu(bool on);
    bool IsProfileMenuShown() const;
    // Selects function tab 1-8 among the tabs this page has; false when the
    // page has no such tab.
    bool SelectTab(int tab);
    int SelectedTab() const;

    // --- store operations; each refills the combo ---
    bool NewProfile();
    bool DeleteProfile();
    bool CopyProfile();
    // CProfileStore::RenameResult.
    int RenameProfile(const QString &name);
    // Empty on success, else why the file was refused.
    std::string ImportProfile(const std::filesystem::path &file);
    bool ExportProfile(const std::filesystem::path &file);
    bool ResetProfile();
    // Makes entry index the selected one (recorded for the device) and shows
    // its name; false when out of range.
    bool SelectProfile(int index);
    std::string GetSelectedUUID() const { return m_store.GetSelectedUUID(); }
    int ProfileCount() const { return int(m_store.Items().size()); }
    bool AtLimit() const { return ProfileCount() >= kMaxProfiles; }
    CProfileStore &Store() { return m_store; }

private:
    void FillCombo();

    CProfileStore m_store;
    int m_type = 0;
};
