#pragma once

#include <QPointer>
#include <QWidget>

#include <QCheckBox>

// One entry of the settings window's update list: the item's name on its
// check box, the installed and the offered version, and its state. Built
// from "XML\\CustomControlXML\\device_Update_list_item.xml".
class CUpdateInfoListItemUI : public QWidget
{
    Q_OBJECT
public:
    enum State {
        kCurrentNoUpdate = 0, // "LessUpdateText"
        kNeedUpdate = 1,      // "NeedUpdateText"
        kNeedUpdateToo = 2,
        kDownloadWait = 3,
        kDownloading = 4,
        kDownloaded = 5,
        kUpdating = 6,
        kUpToDate = 7,     // "UpdateOkText"
        kUpdateFailed = 8, // "UpdateFailText"
        kCheckFailed = 9,  // no usable answer from the service
        kChecking = 10,    // the check has not answered yet
    };

    explicit CUpdateInfoListItemUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("UpdateInfoListItemUI"); }
    static QString StateTextId(int state);

    void SetName(const QString &name);
    QString Name() const;
    void SetInstalledText(const QString &text);
    void SetServerText(const QString &text);
    QString InstalledText() const;
    QString ServerText() const;
    // Where the update can be fetched (shown as the entry's tooltip).
    void SetPath(const QString &path);
    QString Path() const { return m_path; }
    void SetProgress(int percent);

    // Setting the state the entry already has does nothing.
    void SetState(int state);
    int State() const { return m_state; }

    QCheckBox *Check() const { return m_check; }

private:
    void ApplyState();

    QWidget *m_body = nullptr;
    QPointer<QCheckBox> m_check;
    QString m_path;
    int m_state = -1;
};
