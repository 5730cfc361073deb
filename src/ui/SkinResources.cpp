/*
 * Finds and caches the skin folder's files. LoadResource reads a map from layout ids to paths, and
 * Resolve keeps relative names inside the skin folder; LayoutPath, ImagePath and ExistingImagePath
 * build on Resolve. Pixmap decodes images with QImageReader at the requested device-pixel size and
 * caches every result, null ones included, keyed by name and pixel size. The cache is emptied by
 * SetSkinDir and thinned by ReleaseUnusedLarge. Draw parses an image description, works out the
 * target and source rectangles, and paints the image with the description's fade.
 */
#include "ui/SkinResources.h"

#include "platform/Folders.h"
#include "platform/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

QRect ParseRect(const QString &text)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return {};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    // The four numbers are left, top, right and bottom, with right and bottom exclusive:
    // "0,0,20,20" gives a 20 by 20 rectangle at the origin. A wrong count or a non-numeric part
    // gives an empty rectangle, which callers read as the whole image or target.
    return QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
}

// Reads "key = 'value'" at at (a key of ASCII letters, digits and
// underscores; blanks around the equals sign; no quote inside the value). On
// success at moves past the closing quote.
bool ReadPair(const QString &text, qsizetype &at, QString &key, QString &value)
{
    const auto isWord = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_';
    };
    const auto isBlank = [](QChar c) { return QStringView(u" \t\n\v\f\r").contains(c); };
    qsizetype i = at;
    while (i < text.size() && isWord(text[i]))
        ++i;
    // No key characters at at means no pair starts here.
    if (i == at)
        return false;
    const qsizetype keyEnd = i;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i == text.size() || text[i] != u'=')
        return false;
    ++i;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i == text.size() || text[i] != u'\'')
        return false;
    const qsizetype close = text.indexOf(u'\'', i + 1);
    if (close < 0)
        return false;
    // key, value and at are written only on success, so a failed read leaves the caller's values
    // unchanged.
    key = text.mid(at, keyEnd - at);
    value = text.mid(i + 1, close - i - 1);
    at = close + 1;
    return true;
}

} // namespace

ImageDesc ImageDesc::Parse(const QString &text)
{
    ImageDesc desc;
    const QString trimmed = text.trimmed();
    // Text without an equals sign is a bare file name: "bg.png" gives file "bg.png" with empty
    // source and dest and a fade of 255.
    if (!trimmed.contains('=')) {
        desc.file = trimmed;
        return desc;
    }
    // Scanning moves one character at a time until a pair reads, so stray text between pairs is
    // skipped. In "file='a.png' x source='0,0,2,2'" the " x " is passed over. A repeated key keeps
    // its last value.
    for (qsizetype at = 0; at < trimmed.size();) {
        QString key;
        QString value;
        if (!ReadPair(trimmed, at, key, value)) {
            ++at; // not a pair here: look from the next character
            continue;
        }
        // Keys match in any case, and unknown keys are ignored.
        key = key.toLower();
        if (key == "file")
            desc.file = value;
        else if (key == "source")
            desc.source = ParseRect(value);
        else if (key == "dest")
            desc.dest = ParseRect(value);
        else if (key == "fade")
            desc.fade = std::clamp(value.toInt(), 0, 255);
    }
    return desc;
}

CSkinResources &CSkinResources::Instance()
{
    static CSkinResources instance;
    return instance;
}

CSkinResources::CSkinResources()
    : m_skinDir(QString::fromStdString((ProgramDataDir() / "skin").string()))
{
}

QString CSkinResources::SkinDir() const
{
    return m_skinDir;
}

void CSkinResources::SetSkinDir(const QString &dir)
{
    m_skinDir = dir;
    // Both the id map and the image cache refer to the old folder, so both are emptied.
    // LoadResource must run again before ids resolve.
    m_resources.clear();
    m_cache.clear();
}

bool CSkinResources::LoadResource(const QString &file)
{
    QFile in(Resolve(file));
    // A name that Resolve refuses gives an empty path and fails here like a missing file.
    if (in.fileName().isEmpty() || !in.open(QIODevice::ReadOnly)) {
        Trace("resource map %s missing", qPrintable(file));
        return false;
    }
    QHash<QString, QString> map;
    QXmlStreamReader xml(&in);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("layout")) {
            const auto attrs = xml.attributes();
            // Each layout element adds an id-to-path pair. A later element with the same id
            // replaces the earlier one, and a missing attribute gives an empty string.
            map.insert(attrs.value("id").toString(), attrs.value("path").toString());
        }
    }
    if (xml.hasError()) {
        Trace("resource map %s unreadable: %s", qPrintable(file), qPrintable(xml.errorString()));
        return false;
    }
    // The map is replaced only after the whole file has parsed, so a broken file keeps the
    // previous map.
    m_resources = map;
    return true;
}

QString CSkinResources::Resolve(const QString &relative) const
{
    QString path = relative;
    path.replace('\\', '/');
    const QString clean = QDir::cleanPath(path);
    // Backslashes become slashes first, so "..\x" is caught like "../x". cleanPath folds inner
    // ".." parts: "a/../../b" becomes "../b" and is refused, while "a/../b" becomes "b". Absolute
    // paths are refused as well, so no result climbs out of m_skinDir by ".." or by an absolute
    // path.
    if (clean.isEmpty() || clean.startsWith('/') || clean == ".." || clean.startsWith("../"))
        return {};
    return m_skinDir + '/' + clean;
}

QString CSkinResources::LayoutPath(const QString &idOrPath) const
{
    // An id found in the map is replaced by its path; anything else is taken as a path. Either way
    // the result passes through Resolve.
    const auto it = m_resources.constFind(idOrPath);
    return Resolve(it != m_resources.constEnd() ? it.value() : idOrPath);
}

QString CSkinResources::ImagePath(const QString &name) const
{
    // A name with a colon, such as the Qt resource path ":/x.png", or with a leading slash is
    // returned unchanged and is not kept to the skin folder.
    if (name.contains(':') || name.startsWith('/'))
        return name;
    return Resolve(name);
}

QString CSkinResources::ExistingImagePath(const QString &name) const
{
    const QString path = ImagePath(name);
    // An empty path, refused by Resolve, is returned as it is. If "icons/on.png" does not exist,
    // "icons/on.svg" is tried instead. completeBaseName keeps inner dots, so "a.b.png" maps to
    // "a.b.svg".
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString svg = info.path() + '/' + info.completeBaseName() + ".svg";
    return QFileInfo::exists(svg) ? svg : QString();
}

QPixmap CSkinResources::Pixmap(const QString &name, QSize size, qreal ratio)
{
    if (name.isEmpty())
        return {};
    // size times ratio gives device pixels: 20x20 at ratio 2 asks for 40x40. An invalid size stays
    // QSize() and is keyed as "-1x-1".
    const QSize pixels = size.isValid() ? size * ratio : QSize();
    const QString key =
        QStringLiteral("%1@%2x%3").arg(name).arg(pixels.width()).arg(pixels.height());
    // Failed loads are cached too, as null pixmaps, so a missing image is traced once per name and
    // size rather than on every paint.
    if (auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return it.value();

    const QString path = ExistingImagePath(name);
    QPixmap pixmap;
    if (!path.isEmpty()) {
        QImageReader reader(path);
        // The reader decodes directly at the scaled size, so a vector source is rendered at that
        // size instead of being stretched afterwards.
        if (pixels.isValid() && !pixels.isEmpty())
            reader.setScaledSize(pixels);
        const QImage image = reader.read();
        if (!image.isNull()) {
            pixmap = QPixmap::fromImage(image);
            // With ratio 2, the 40x40 pixmap then covers 20x20 logical units. Images at their
            // natural size keep a ratio of 1.
            pixmap.setDevicePixelRatio(pixels.isValid() ? ratio : 1.0);
        }
    }
    if (pixmap.isNull())
        Trace("image %s missing", qPrintable(name));
    m_cache.insert(key, pixmap);
    return pixmap;
}

bool CSkinResources::IsLarge(const QPixmap &pixmap)
{
    // Bytes are width times height times bit depth over 8, counted in qsizetype so large pictures
    // do not overflow int. A 256x128 pixmap at 32 bits is 131072 bytes, exactly
    // kLargePictureBytes, and counts as large.
    return qsizetype(pixmap.width()) * pixmap.height() * pixmap.depth() / 8 >= kLargePictureBytes;
}

int CSkinResources::ReleaseUnusedLarge()
{
    int released = 0;
    // erase returns the next entry, so the iterator is advanced only when nothing was removed.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // Detached: the cache holds the only reference.
        if (IsLarge(it.value()) && it.value().isDetached()) {
            it = m_cache.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

void CSkinResources::Draw(QPainter &painter, const QRect &target, const QString &imageDesc)
{
    const ImageDesc desc = ImageDesc::Parse(imageDesc);
    if (desc.file.isEmpty() || target.isEmpty())
        return;
    QRect where = target;
    // dest is relative to target's top-left corner and is clipped to target. With target (100,50)
    // 200x100 and dest '10,10,30,30', the image goes into (110,60) 20x20.
    if (!desc.dest.isEmpty())
        where = desc.dest.translated(target.topLeft()).intersected(target);
    // The device's pixel ratio lets a high-density screen get a pixmap decoded at its own pixel
    // size.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // A source part is cut from the image at its own size; a whole image is
    // rendered at the size it is drawn.
    const QPixmap pixmap =
        desc.source.isEmpty() ? Pixmap(desc.file, where.size(), ratio) : Pixmap(desc.file);
    if (pixmap.isNull())
        return;
    painter.save();
    // fade multiplies any opacity already set on the painter, so fade 128 at opacity 1 draws at
    // about 0.5. save and restore keep the change from reaching later drawing.
    painter.setOpacity(painter.opacity() * desc.fade / 255.0);
    if (desc.source.isEmpty())
        painter.drawPixmap(where, pixmap);
    else
        painter.drawPixmap(where, pixmap, desc.source);
    painter.restore();
}
