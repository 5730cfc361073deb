// Writes the key legends of data/skin/device_pic/legends: the outlines of a
// caption in a CJK font, as an SVG path over the text's line box (advance
// width by ascent + descent) at a 100 px em. Run by hand from the repository
// root when a legend is added (not part of the build):
//
//   g++ -std=c++17 -fPIC src/app/tools/legend_outlines.cpp -o /tmp/legend_outlines \
//       $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/legend_outlines 変換 henkan 無変換 muhenkan かな kana \
//       한/영 hanyeong 한자 hanja ろ ro
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString family = QStringLiteral("WenQuanYi Micro Hei");
    QFont font(family);
    font.setPixelSize(100);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    const auto number = [](double v) { return QString::number(v, 'f', 1); };
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString text = QString::fromUtf8(argv[i]);
        QPainterPath path;
        path.addText(0, metrics.ascent(), font, text);
        QString d;
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element at = path.elementAt(e);
            if (at.isMoveTo() || at.isLineTo()) {
                d += (at.isMoveTo() ? 'M' : 'L') + number(at.x) + ' ' + number(at.y);
            } else if (at.isCurveTo()) {
                const QPainterPath::Element c1 = path.elementAt(e + 1);
                const QPainterPath::Element c2 = path.elementAt(e + 2);
                d += 'C' + number(at.x) + ' ' + number(at.y) + ' ' + number(c1.x) + ' ' +
                     number(c1.y) + ' ' + number(c2.x) + ' ' + number(c2.y);
                e += 2;
            }
        }
        const QString w = number(metrics.horizontalAdvance(text));
        const QString h = number(metrics.ascent() + metrics.descent());
        QFile out(QStringLiteral("data/skin/device_pic/legends/%1.svg").arg(argv[i + 1]));
        if (!out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
        QTextStream(&out) << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << w << ' '
                          << h << "\" width=\"" << w << "\" height=\"" << h << "\">"
                          << "<!-- Key legend \"" << text << "\": glyph outlines of " << family
                          << " (Apache License 2.0), 100 px em. -->"
                          << "<path fill=\"#fff\" fill-rule=\"nonzero\" d=\"" << d
                          << "\"/></svg>\n";
    }
    return 0;
}
