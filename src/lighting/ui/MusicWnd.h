#pragma once

#include "lighting/AudioStyleFile.h"
#include "ui/WindowBase.h"

// The music window: the four audio-light styles, each with a name and red,
// green and blue intensities 0 to 9, and the selected style. Closing with
// "okbtn" gives 1, with "closebtn" or the system's close 0; either closes
// only this window.
class CMusicWnd : public CWindowBase
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML/music.xml";

    explicit CMusicWnd(QWidget *parent = nullptr);

    void SetStyles(const AudioStyleSet &styles);
    AudioStyleSet Styles() const { return m_styles; }
    // Accepts 48 to 192 in steps of 24; anything else uses 96.
    void ApplyDpi(int dpi);

    void Notify(TNotifyUI &msg) override;

    // The name an emptied name edit of style n (0..3) gets.
    static QString DefaultName(int style);

    // Opens the window modally over parent with the user's styles and saves
    // them when confirmed; does nothing while one is open. True when saved.
    static bool EditStyles(QWidget *parent, int dpi,
                           const CAudioStyleFile &file = CAudioStyleFile());

private:
    void ShowStyle();
    void SliderChanged(int component, int value);
    void NameLeft(int style);

    AudioStyleSet m_styles;
};
