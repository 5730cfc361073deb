#pragma once

#include <json/value.h>

#include <filesystem>
#include <string>

// The recoil patterns of the shooting assist: one file per gun,
// "ShootData_<gun>.Shoot" in the mouse's data folder, with a factory copy of
// the same name in the program's "DefaultData" folder. A file is a macro
// file whose "Events" hold 180 events, six per bullet: fire (left button
// down, 10 ms; up, 0 ms), the pull (a horizontal move, 5 ms; a vertical
// move followed by the bullet's delay) and two empty moves in the same
// directions that end the bullet.
namespace shoot {

inline constexpr int kGuns = 4;
inline constexpr int kBullets = 30;
inline constexpr int kEventsPerBullet = 6;
inline constexpr int kEvents = kBullets * kEventsPerBullet; // 180
inline constexpr int kMaxDistance = 255;                    // one byte on the mouse
inline constexpr int kMaxDelay = 65535;

// One bullet as the panel edits it.
struct Bullet
{
    bool left = false; // the horizontal pull: left ("down") or right ("up")
    int x = 0;         // 0..255
    bool up = false;   // the vertical pull: up ("down") or down ("up")
    int y = 0;         // 0..255
    int delay = 0;     // ms after the pull, 0..65535

    bool operator==(const Bullet &) const = default;
};

// "ShootData_<gun>.Shoot".
std::string FileName(int gun);
std::filesystem::path GunFile(const std::filesystem::path &folder, int gun);

// Whether content is a pattern this program can show and send: an object
// whose "Events" are 180 objects laid out six per bullet (types 1, 1, 4, 5,
// 4, 5), each "Action" "down" or "up", "Button" 0..255 and "Delay" 0..65535
// (a number or decimal text). False with the first fault in *why.
bool IsValidPattern(const Json::Value &content, std::string *why = nullptr);

// Bullet b of a valid pattern.
Bullet ReadBullet(const Json::Value &content, int bullet);
// Rewrites the six events of bullet b (values clamped to their ranges); the
// other events are left as they are.
void WriteBullet(Json::Value &content, int bullet, const Bullet &values);
// The values kept to their ranges; true when anything had to change.
bool ClampBullet(Bullet &values);

// Copies each factory pattern that the data folder lacks. Returns how many
// were copied.
int CopyMissingFactoryFiles(const std::filesystem::path &dataFolder,
                            const std::filesystem::path &defaultFolder);

// The factory pattern of gun g over the data folder's one. The old file is
// kept when the factory file cannot be read, is not a valid pattern or the
// copy cannot be written. False, with the reason in *why, then.
bool ResetGun(const std::filesystem::path &dataFolder, const std::filesystem::path &defaultFolder,
              int gun, std::string *why = nullptr);

// The chosen file over gun g's pattern, when it is a valid pattern; nothing
// is written otherwise. False with the reason in *why.
bool ImportGun(const std::filesystem::path &file, const std::filesystem::path &dataFolder, int gun,
               std::string *why = nullptr);

// Gun g's pattern copied byte for byte to file.
bool ExportGun(const std::filesystem::path &dataFolder, int gun, const std::filesystem::path &file,
               std::string *why = nullptr);

} // namespace shoot
