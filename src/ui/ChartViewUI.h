#pragma once

#include <QString>
#include <QWidget>
#include <vector>

// A pie chart or a bar chart ("histpgram") of labelled values, in the
// control's font (its "fontId" from the font table).
class CChartViewUI : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString view MEMBER m_view)
    Q_PROPERTY(QString shadowimage MEMBER m_shadowImage)
    Q_PROPERTY(int shadowimageheight MEMBER m_shadowImageHeight)
    Q_PROPERTY(QString pillarimage MEMBER m_pillarImage)
    Q_PROPERTY(int pillarimagewidth MEMBER m_pillarImageWidth)
    Q_PROPERTY(bool showhtml MEMBER m_showHtml)
    Q_PROPERTY(bool showtext MEMBER m_showText)

public:
    struct Item
    {
        QString label;
        double value = 0;
    };

    explicit CChartViewUI(QWidget *parent = nullptr);

    void AddItem(const QString &label, double value);
    void Clear();
    const std::vector<Item> &Items() const { return m_items; }

    // Slice colour of item i: a palette of 18, repeating.
    static QColor SliceColour(std::size_t i);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void PaintPie(class QPainter &painter);
    void PaintBars(class QPainter &painter);

    std::vector<Item> m_items;
    QString m_view = "pie";
    QString m_shadowImage;
    int m_shadowImageHeight = 0;
    QString m_pillarImage;
    int m_pillarImageWidth = 20;
    bool m_showHtml = false;
    bool m_showText = false;
};
