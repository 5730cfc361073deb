#pragma once

#include "assist/ShootData.h"
#include "ui/DevicePanelUI.h"

#include <filesystem>

// The shooting assist of the mouse page: four guns of thirty bullets, each
// bullet a pull left or right and up or down with a delay. Every edit is
// written to the gun's pattern file at once; save sends the four patterns to
// the mouse. Reset takes the gun's factory pattern back; import and export
// copy a gun's pattern file.
class CShootControlUI : public CDevicePanelUI
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\ShootControl.xml";
    static constexpr const char *kFilter = "Shoot Files(*.shoot)";

    explicit CShootControlUI(QWidget *parent = nullptr);

    // The folders the patterns live in; Initialise copies the factory
    // pattern of every gun that is missing or damaged.
    void SetFolders(const std::filesystem::path &dataFolder,
                    const std::filesystem::path &defaultFolder);
    void Initialise();

    void SelectGun(int gun);
    void SelectBullet(int bullet);
    void SelectPreviousBullet() { SelectBullet(m_bullet - 1); }
    void SelectNextBullet() { SelectBullet(m_bullet + 1); }
    // The direction option's caption follows its state; the bullet is saved.
    void DirectionChanged();
    // The three edits and two options become the current bullet of the
    // current gun's file; values outside their ranges are kept at the ends
    // and shown so. False when the file could not be written.
    bool SaveBullet();

    // The four patterns to the mouse, on the device's worker; a failure is
    // told when it is done.
    void SendPatterns();
    // The current gun's factory pattern; the old one stays when it fails.
    bool ResetGun();
    // A chosen file becomes the current gun's pattern when it is one.
    bool ImportGun(const QString &path);
    bool ExportGun(const QString &path);

    int CurrentGun() const { return m_gun; }
    int CurrentBullet() const { return m_bullet; }
    std::filesystem::path GunFile(int gun) const { return shoot::GunFile(m_dataFolder, gun); }

protected:
    void OnBound() override;

private:
    void ShowBullet();
    void ShowDirections();
    shoot::Bullet EditedBullet(bool *clamped) const;
    void Tell(const QString &textId, const std::string &detail = {});

    std::filesystem::path m_dataFolder;
    std::filesystem::path m_defaultFolder;
    int m_gun = 0;
    int m_bullet = -1;
};
