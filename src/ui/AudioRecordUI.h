#pragma once

#include <QLabel>
#include <cstdint>
#include <vector>

// A level trace of recorded audio: up to 500 black bars, one every 2 pixels,
// each reaching up from the bottom by its sample's share of 8192 on a white
// background.
class CAudioRecordUI : public QLabel
{
    Q_OBJECT

public:
    static constexpr std::size_t kMaxSamples = 500;

    explicit CAudioRecordUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("AudioRecord"); }

    // Keeps at most 500 samples.
    void SetSamples(const std::vector<std::int32_t> &samples);
    const std::vector<std::int32_t> &Samples() const { return m_samples; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<std::int32_t> m_samples;
};
