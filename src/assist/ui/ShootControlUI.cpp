/*
 * Drives the shooting-assist panel over the gun pattern files of shoot. OnBound takes the data and
 * factory folders from an Ilvane mouse, Initialise replaces unusable files from the factory
 * copies, and the panel then shows the current gun and bullet. Its state is the two folders, the
 * gun index and the bullet index; the bullet index stays -1 until the first SelectBullet, and
 * until then it keeps ShowBullet and SaveBullet idle, as an empty data folder does. Each edit goes
 * through SaveBullet, which re-reads and revalidates the gun's file before rewriting one bullet,
 * and SendPatterns hands the upload to the host's device worker.
 */
#include "assist/ui/ShootControlUI.h"

#include "device/CommandFrame.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/MouseImageFiles.h"
#include "platform/Trace.h"
#include "profile/JsonFileUtil.h"
#include "ui/ControlUtil.h"
#include "ui/OptionUI.h"
#include "ui/PanelHost.h"
#include "ui/TextResources.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <algorithm>
#include <memory>

namespace {

// Builds control names such as "bullet_op_7" from a prefix and an index.
QString Name(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

// Decimal text of an edit; text that is not a number reads as 0.
long long EditNumber(const QLineEdit *edit)
{
    // Surrounding blanks are trimmed: " 42 " gives 42, while "", "abc" and a missing edit give 0.
    if (edit == nullptr)
        return 0;
    bool number = false;
    const long long value = edit->text().trimmed().toLongLong(&number);
    return number ? value : 0;
}

} // namespace

CShootControlUI::CShootControlUI(QWidget *parent) : CDevicePanelUI(kLayout, parent) {}

void CShootControlUI::OnBound()
{
    auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(Device());
    // A panel bound to any other device, or to a mouse without a user data folder, keeps empty
    // folders, and the methods that need them then do nothing.
    if (mouse == nullptr || mouse->UserDataFolder().empty())
        return;
    // Factory patterns are looked up in the folder that holds the device's default data file.
    SetFolders(mouse->UserDataFolder(), mouse->DefaultDataFile().parent_path());
    Initialise();
}

void CShootControlUI::SetFolders(const std::filesystem::path &dataFolder,
                                 const std::filesystem::path &defaultFolder)
{
    m_dataFolder = dataFolder;
    m_defaultFolder = defaultFolder;
}

void CShootControlUI::Initialise()
{
    if (m_dataFolder.empty())
        return;
    CJsonFileUtil files;
    for (int gun = 0; gun < shoot::kGuns; ++gun) {
        std::string why;
        // Each unusable gun file is replaced from the factory copy; a failed reset is only traced,
        // and the panel goes on.
        if (shoot::IsValidPattern(files.readjsonFile(GunFile(gun)), &why))
            continue;
        Trace("shooting pattern %d unusable (%s): the factory one is taken", gun, why.c_str());
        if (!shoot::ResetGun(m_dataFolder, m_defaultFolder, gun, &why))
            Trace("shooting pattern %d: %s", gun, why.c_str());
    }
    // On the first call m_bullet is still -1, so SelectGun's ShowBullet returns early and
    // SelectBullet(0) then fills the controls.
    SelectGun(m_gun);
    SelectBullet(std::max(m_bullet, 0));
}

void CShootControlUI::SelectGun(int gun)
{
    // An out-of-range gun number is clamped rather than refused; 7 selects gun 3.
    m_gun = std::clamp(gun, 0, shoot::kGuns - 1);
    for (int i = 0; i < shoot::kGuns; ++i)
        if (auto *option = Control<COptionUI>(Name("shoot_gun_op_", i)))
            option->Selected(i == m_gun, false);
    if (auto *pictures = Control<QStackedWidget>("shoot_image_display_switch"))
        if (m_gun < pictures->count())
            pictures->setCurrentIndex(m_gun);
    ShowBullet();
}

void CShootControlUI::SelectBullet(int bullet)
{
    // Clamping makes SelectPreviousBullet at bullet 0 and SelectNextBullet at bullet 29 stay put;
    // the index shown to the user is one-based.
    m_bullet = std::clamp(bullet, 0, shoot::kBullets - 1);
    for (int i = 0; i < shoot::kBullets; ++i)
        if (auto *option = Control<COptionUI>(Name("bullet_op_", i)))
            option->Selected(i == m_bullet, false);
    ControlUtil::SetText(Content(), "bullet_select_index", QString::number(m_bullet + 1));
    ShowBullet();
}

void CShootControlUI::ShowBullet()
{
    if (m_bullet < 0 || m_dataFolder.empty())
        return;
    // The file is read afresh on every show, so the controls reflect what is on disk, and a
    // damaged file shows ReadBullet's default Bullet.
    const shoot::Bullet bullet =
        shoot::ReadBullet(CJsonFileUtil().readjsonFile(GunFile(m_gun)), m_bullet);
    if (auto *x = Control<COptionUI>("bullet_x_check"))
        x->Selected(bullet.left, false);
    if (auto *y = Control<COptionUI>("bullet_y_check"))
        y->Selected(bullet.up, false);
    ControlUtil::SetText(Content(), "bullet_x_eidt", QString::number(bullet.x));
    ControlUtil::SetText(Content(), "bullet_y_eidt", QString::number(bullet.y));
    ControlUtil::SetText(Content(), "bullet_delay_eidt", QString::number(bullet.delay));
    // Captions are set after the options change, so they match the new state.
    ShowDirections();
}

void CShootControlUI::ShowDirections()
{
    if (auto *x = Control<COptionUI>("bullet_x_check"))
        x->setText(
            LookupText(x->IsSelected() ? "mouse_move_to_left_text" : "mouse_move_to_right_text"));
    if (auto *y = Control<COptionUI>("bullet_y_check"))
        y->setText(
            LookupText(y->IsSelected() ? "mouse_move_to_up_text" : "mouse_move_to_down_text"));
}

void CShootControlUI::DirectionChanged()
{
    ShowDirections();
    SaveBullet();
}

shoot::Bullet CShootControlUI::EditedBullet(bool *clamped) const
{
    shoot::Bullet bullet;
    const auto *x = Control<COptionUI>("bullet_x_check");
    const auto *y = Control<COptionUI>("bullet_y_check");
    bullet.left = x != nullptr && x->IsSelected();
    bullet.up = y != nullptr && y->IsSelected();
    // The first clamp keeps the 64-bit number inside int before the conversion; "99999999999"
    // becomes 1048576 here and then 255 for x in ClampBullet, while a negative number becomes -1
    // here and then 0.
    const auto number = [this](const char *name) {
        return int(std::clamp<long long>(EditNumber(Control<QLineEdit>(name)), -1, 1 << 20));
    };
    bullet.x = number("bullet_x_eidt");
    bullet.y = number("bullet_y_eidt");
    bullet.delay = number("bullet_delay_eidt");
    *clamped = shoot::ClampBullet(bullet);
    return bullet;
}

bool CShootControlUI::SaveBullet()
{
    if (m_bullet < 0 || m_dataFolder.empty())
        return false;
    CJsonFileUtil files;
    Json::Value content = files.readjsonFile(GunFile(m_gun));
    // Validating before writing makes WriteBullet land in a full 180-event pattern rather than
    // patch a broken one.
    if (!shoot::IsValidPattern(content)) {
        // A pattern damaged since it was shown: the factory one is the base.
        if (!shoot::ResetGun(m_dataFolder, m_defaultFolder, m_gun))
            return false;
        // Read again so that the edit is applied on top of the factory pattern just written.
        content = files.readjsonFile(GunFile(m_gun));
    }
    bool clamped = false;
    const shoot::Bullet bullet = EditedBullet(&clamped);
    // What is kept is what the edits show.
    ControlUtil::SetText(Content(), "bullet_x_eidt", QString::number(bullet.x));
    ControlUtil::SetText(Content(), "bullet_y_eidt", QString::number(bullet.y));
    ControlUtil::SetText(Content(), "bullet_delay_eidt", QString::number(bullet.delay));
    // Only the current bullet's six events change; every other bullet keeps what the file held.
    shoot::WriteBullet(content, m_bullet, bullet);
    return files.writejsonFile(content, GunFile(m_gun));
}

void CShootControlUI::SendPatterns()
{
    auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(Device());
    if (mouse == nullptr || Host() == nullptr)
        return;
    // The result is shared because the work lambda writes it on the worker and the completion
    // lambda reads it afterwards; it starts at kLinkOk.
    auto result = std::make_shared<int>(kLinkOk);
    IPanelHost *host = Host();
    host->DeviceWork(
        *mouse, [mouse, result] { *result = mouse->WriteShootPatterns(); },
        [host, result] {
            // Unusable pattern files get their own message, any other failure gets the general
            // one, and success shows nothing.
            if (*result == mouseimages::kShootFilesUnusable)
                host->ShowMessage("shoot_files_damaged_text");
            else if (*result != kLinkOk)
                host->ShowMessage("message_text_7");
        });
}

bool CShootControlUI::ResetGun()
{
    std::string why;
    if (!shoot::ResetGun(m_dataFolder, m_defaultFolder, m_gun, &why)) {
        Tell("shoot_reset_failed_text", why);
        return false;
    }
    // Re-selecting the same bullet re-reads the file, so the controls show the reset pattern.
    SelectBullet(m_bullet);
    return true;
}

bool CShootControlUI::ImportGun(const QString &path)
{
    if (path.isEmpty())
        return false;
    std::string why;
    if (!shoot::ImportGun(path.toStdString(), m_dataFolder, m_gun, &why)) {
        Tell("shoot_import_refused_text", why);
        return false;
    }
    // The same refresh after an import shows the imported pattern.
    SelectBullet(m_bullet);
    return true;
}

bool CShootControlUI::ExportGun(const QString &path)
{
    if (path.isEmpty())
        return false;
    std::string why;
    if (!shoot::ExportGun(m_dataFolder, m_gun, path.toStdString(), &why)) {
        // Export leaves the data folder's file as it was, so no refresh follows.
        Tell("shoot_export_failed_text", why);
        return false;
    }
    return true;
}

void CShootControlUI::Tell(const QString &textId, const std::string &detail)
{
    // The detail goes only to the trace; the user sees just the message text, and only when a host
    // is attached.
    if (!detail.empty())
        Trace("shooting assist: %s", detail.c_str());
    if (Host() != nullptr)
        Host()->ShowMessage(textId);
}
