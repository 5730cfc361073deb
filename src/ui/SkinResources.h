#pragma once

#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// An image reference as the layouts and controls write it: either a plain
// file name or "file='power/powered.png' source='0,0,20,20' dest='...'
// fade='128'".
struct ImageDesc
{
    QString file;
    QRect source; // part of the image to draw; empty: all of it
    QRect dest;   // where inside the target rectangle; empty: all of it
    int fade = 255;

    static ImageDesc Parse(const QString &text);
};

// The skin folder: the resource map ("res.xml": layout ids such as "XML_MSG"
// to files), layout and image paths, and the image cache. Images are drawn
// as SVG: a request for "name.png" is served by "name.svg" when no PNG is
// there, rendered at the size asked for so it stays sharp at every scale.
class CSkinResources
{
public:
    static CSkinResources &Instance();

    // The skin folder; by default "skin" in the program's data folder.
    QString SkinDir() const;
    void SetSkinDir(const QString &dir);

    // Reads the resource map (a file in the skin folder). False when it is
    // missing or unreadable; the previous map is then kept.
    bool LoadResource(const QString &file = "res.xml");

    // The absolute path of a layout given by resource id or by its path
    // relative to the skin folder (backslashes allowed). Empty for a path
    // that would leave the skin folder.
    QString LayoutPath(const QString &idOrPath) const;

    // The absolute path of an image: names containing ":" or starting with
    // "/" are taken as they are, others are relative to the skin folder.
    QString ImagePath(const QString &name) const;
    // The file that serves an image: its own path, or the SVG of the same
    // name when there is no such file; empty when neither exists.
    QString ExistingImagePath(const QString &name) const;

    // The image, scaled to size when size is valid (SVG sources are rendered
    // at that size times ratio). Null when there is no such image.
    QPixmap Pixmap(const QString &name, QSize size = QSize(), qreal ratio = 1.0);

    // Forgets the cached pictures of at least kLargePictureBytes that nothing
    // else holds (a device picture whose page is hidden), so that their
    // memory can go; they are made again when next asked for. Returns how
    // many went.
    static constexpr qsizetype kLargePictureBytes = 128 * 1024;
    int ReleaseUnusedLarge();
    // Whether pixmap takes kLargePictureBytes or more.
    static bool IsLarge(const QPixmap &pixmap);

    // Draws an image reference into target (the whole image stretched over
    // target or its dest part). Nothing for an empty or missing image.
    void Draw(QPainter &painter, const QRect &target, const QString &imageDesc);

private:
    CSkinResources();
    QString Resolve(const QString &relative) const;

    QString m_skinDir;
    QHash<QString, QString> m_resources;
    QHash<QString, QPixmap> m_cache;
};
