// A ".Shoot" file a person imports for a gun, then the gun's pattern as the
// panel shows and edits it and as the mouse's shooting image is built from
// the data folder. A file that is refused on import is also put in the data
// folder as it is, as a damaged or hand-edited pattern would lie there.
#include "FuzzFolder.h"
#include "assist/ShootData.h"
#include "mouse/MouseImageFiles.h"
#include "profile/JsonFileUtil.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const auto &folder = fuzz::FreshFolder();
    const auto data = folder / "mouse";
    std::filesystem::create_directories(data);
    const auto file = folder / "recoil.shoot";
    fuzz::WriteFile(file, bytes, size);

    std::string why;
    if (!shoot::ImportGun(file, data, 0, &why))
        fuzz::WriteFile(shoot::GunFile(data, 0), bytes, size);
    // The other guns hold the same pattern, so the image is built past gun 0.
    for (int gun = 1; gun < shoot::kGuns; ++gun)
        fuzz::WriteFile(shoot::GunFile(data, gun), bytes, size);

    Json::Value content = CJsonFileUtil().readjsonFile(shoot::GunFile(data, 0));
    const bool valid = shoot::IsValidPattern(content, &why);
    for (int bullet = -1; bullet <= shoot::kBullets; ++bullet) {
        shoot::Bullet b = shoot::ReadBullet(content, bullet);
        if (valid && shoot::ClampBullet(b))
            __builtin_trap(); // a valid pattern reads within the ranges
    }
    shoot::Bullet edited = shoot::ReadBullet(content, 3);
    edited.x += 300;
    edited.delay -= 70000;
    shoot::WriteBullet(content, 3, edited);
    (void)shoot::IsValidPattern(content);

    (void)mouseimages::BuildShootImage(data);
    (void)shoot::ExportGun(data, 0, folder / "export.shoot", &why);
    return 0;
}
