#pragma once

#include <QWidget>
#include <cstddef>
#include <cstdint>

class QLabel;
class QProgressBar;

// The battery indicator of a wireless device: charge, charging state,
// wireless mark and, on the mousepad, the phone lying on it. Its children
// come from its layout and are found by name on first use; until all five
// exist an update does nothing.
class CMpDevicePowerUI : public QWidget
{
    Q_OBJECT

public:
    explicit CMpDevicePowerUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("MpDevicePower"); }

    void SetDeviceType(int type, int variant = 0);
    int DeviceType() const { return m_type; }

    // Updates from the device's status block: byte 0 charge in percent,
    // byte 1 power state (0 on battery, 1 charging, 2 full), byte 3 wireless
    // flag, byte 5 the phone kind. At most 64 bytes are looked at; a block
    // shorter than 6 bytes is ignored.
    void UpdateStatus(const std::uint8_t *status, std::size_t length);

    // Shows or hides the "device_power_Layout" part.
    void ShowPowerLayout(bool show);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool FindChildren();

    int m_type = 0;
    int m_variant = 0;
    QLabel *m_value = nullptr;
    QWidget *m_wireless = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_status = nullptr;
    QWidget *m_phone = nullptr;
};
