// The notification funnel: each signal kind arrives at the window's notifier
// as the right type with the right sender; pages tell their own controls.
#include "UiTestSupport.h"

#include "ui/ControlUtil.h"
#include "ui/DialogBuilder.h"
#include "ui/LayoutTagTable.h"
#include "ui/OptionUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A root widget holds one control of each notifying kind plus two pages, each with its own button.
// The two options share group "c", and color_option_0 starts out selected.
const char *kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>T</class>
<widget class="QWidget" name="root"><layout class="QVBoxLayout" name="l">
 <item><widget class="QPushButton" name="apply_btn"/></item>
 <item><widget class="QCheckBox" name="check_box"/></item>
 <item><widget class="Option" name="color_option_0"><property name="group"><string>c</string></property>
   <property name="selected"><bool>true</bool></property></widget></item>
 <item><widget class="Option" name="color_option_1"><property name="group"><string>c</string></property></widget></item>
 <item><widget class="QSlider" name="DPI_slider_2"><property name="maximum"><number>100</number></property>
   <property name="orientation"><enum>Qt::Horizontal</enum></property></widget></item>
 <item><widget class="QComboBox" name="mode_combo"/></item>
 <item><widget class="QLineEdit" name="name_edit"/></item>
 <item><widget class="QListWidget" name="macro_list"/></item>
 <item><widget class="QWidget" name="page_a"><layout class="QVBoxLayout" name="la">
   <item><widget class="QPushButton" name="a_btn"/></item></layout></widget></item>
 <item><widget class="QWidget" name="page_b"><layout class="QVBoxLayout" name="lb">
   <item><widget class="QPushButton" name="b_btn"/></item></layout></widget></item>
</layout></widget></ui>)";

// Each test builds the window from kLayout and registers m_recorder as the window's notifier, so
// every notification from a control inside the window ends up in m_recorder.events.
class NotifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProgramSkin();
        m_window.reset(CDialogBuilder().CreateFromText(kLayout, &m_tags));
        ASSERT_NE(m_window, nullptr);
        NotifyFunnel::AddNotifier(m_window.get(), &m_recorder);
    }
    // Searches the window's descendants by object name and type; returns null when no such control
    // exists.
    template <class T> T *Get(const char *name) { return m_window->findChild<T *>(name); }

    CLayoutTagTable m_tags;
    std::unique_ptr<QWidget> m_window;
    CNotifyRecorder m_recorder;
};

// A plain button reports only "click", while a check box reports its selection change before the
// click.
TEST_F(NotifyTest, ButtonsAndOptionsReportClicksAndSelectionChanges)
{
    Get<QPushButton>("apply_btn")->click();
    Get<QCheckBox>("check_box")->click();
    EXPECT_EQ(m_recorder.events,
              QStringList({"click:apply_btn", "selectchanged:check_box", "click:check_box"}));

    // Selecting an option of a group clears the selected one first.
    m_recorder.events.clear();
    // Clicking the unselected option of a group first reports the old option being deselected,
    // then the new one being selected, and only then the click.
    Get<COptionUI>("color_option_1")->click();
    EXPECT_EQ(m_recorder.events,
              QStringList({"selectchanged:color_option_0", "selectchanged:color_option_1",
                           "click:color_option_1"}));
    EXPECT_FALSE(Get<COptionUI>("color_option_0")->IsSelected());
    // Clicking the selected option keeps it selected and changes nothing.
    m_recorder.events.clear();
    Get<COptionUI>("color_option_1")->click();
    EXPECT_TRUE(Get<COptionUI>("color_option_1")->IsSelected());
    EXPECT_EQ(m_recorder.events, QStringList({"click:color_option_1"}));
    // The program can select quietly.
    m_recorder.events.clear();
    // With the last argument false no notification is sent, yet group exclusivity still applies,
    // so option 1 loses its selection.
    EXPECT_TRUE(ControlUtil::SelectOption(m_window.get(), "color_option_0", true, false));
    EXPECT_TRUE(m_recorder.events.isEmpty());
    EXPECT_FALSE(Get<COptionUI>("color_option_1")->IsSelected());
}

// A value set by the program is silent. A drag reports "movevaluechanged" while the slider is down
// and "valuechanged" once it is released, and wParam carries the slider's value.
TEST_F(NotifyTest, SliderReportsDraggingAndSettledValuesButNotProgramValues)
{
    auto *slider = Get<QSlider>("DPI_slider_2");
    slider->setValue(10); // set by the program
    EXPECT_TRUE(m_recorder.events.isEmpty());

    slider->setSliderDown(true);
    slider->setSliderPosition(30); // dragging
    slider->setSliderDown(false);  // released
    EXPECT_EQ(m_recorder.events,
              QStringList({"movevaluechanged:DPI_slider_2", "valuechanged:DPI_slider_2"}));
    EXPECT_EQ(m_recorder.last.wParam, 30u);

    m_recorder.events.clear();
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd); // keyboard or groove click
    EXPECT_EQ(m_recorder.events, QStringList({"valuechanged:DPI_slider_2"}));
    // Starting from 30, one page step of QSlider's default size 10 gives 40, and it is reported
    // only as a settled "valuechanged".
    EXPECT_EQ(m_recorder.last.wParam, 40u);
}

// The items are added before the recorder is cleared because filling an empty combo moves its
// current index to 0. Choosing index 2 then reports "itemselect" with wParam 2 and lParam 0.
TEST_F(NotifyTest, CombosEditsAndListsReportTheirKinds)
{
    auto *combo = Get<QComboBox>("mode_combo");
    combo->addItems({"a", "b", "c"});
    m_recorder.events.clear();
    combo->setCurrentIndex(2);
    EXPECT_EQ(m_recorder.events, QStringList({"itemselect:mode_combo"}));
    EXPECT_EQ(m_recorder.last.wParam, 2u);
    EXPECT_EQ(m_recorder.last.lParam, 0);

    m_recorder.events.clear();
    auto *edit = Get<QLineEdit>("name_edit");
    // Each typed character changes the text, so "ab" yields two "textchanged" events before the
    // Return key yields "return".
    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Return);
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    // Focus events are sent straight to the edit and map to "setfocus" and "killfocus" in that
    // order.
    QCoreApplication::sendEvent(edit, &in);
    QCoreApplication::sendEvent(edit, &out);
    EXPECT_EQ(m_recorder.events,
              QStringList({"textchanged:name_edit", "textchanged:name_edit", "return:name_edit",
                           "setfocus:name_edit", "killfocus:name_edit"}));

    m_recorder.events.clear();
    auto *list = Get<QListWidget>("macro_list");
    list->addItems({"m1", "m2"});
    list->setCurrentRow(1);
    // The list's signals are emitted directly; the current-row change gives "itemselect", and the
    // two signals give "dbclick" and "itemactivate".
    emit list->itemDoubleClicked(list->item(1));
    emit list->itemActivated(list->item(1));
    EXPECT_EQ(m_recorder.events, QStringList({"itemselect:macro_list", "dbclick:macro_list",
                                              "itemactivate:macro_list"}));
}

// IsInside is true for the page itself and for any control below it, and false for a sender from
// the other page or for null.
TEST_F(NotifyTest, PagesRecogniseOnlyTheirOwnSenders)
{
    QWidget *pageA = Get<QWidget>("page_a");
    Get<QPushButton>("b_btn")->click();
    EXPECT_FALSE(ControlUtil::IsInside(pageA, m_recorder.last.pSender));
    Get<QPushButton>("a_btn")->click();
    EXPECT_TRUE(ControlUtil::IsInside(pageA, m_recorder.last.pSender));
    EXPECT_TRUE(ControlUtil::IsInside(pageA, pageA));
    EXPECT_FALSE(ControlUtil::IsInside(pageA, nullptr));

    // A page may listen too: it hears its own controls before the window.
    CNotifyRecorder pageRecorder;
    // Once the page has its own notifier, it receives only notifications from its own controls,
    // while the window's recorder still receives those of every control.
    NotifyFunnel::AddNotifier(pageA, &pageRecorder);
    m_recorder.events.clear();
    Get<QPushButton>("a_btn")->click();
    Get<QPushButton>("b_btn")->click();
    EXPECT_EQ(pageRecorder.events, QStringList({"click:a_btn"}));
    EXPECT_EQ(m_recorder.events, QStringList({"click:a_btn", "click:b_btn"}));
}

// Once detached from the window, the button's click reaches no notifier, so the window's recorder
// stays empty.
TEST_F(NotifyTest, ControlsOutsideTheWindowReportToNobody)
{
    auto *button = Get<QPushButton>("apply_btn");
    button->setParent(nullptr); // now a window of its own
    button->click();
    delete button;
    EXPECT_TRUE(m_recorder.events.isEmpty());
}

// The timer is started with id 7 and a 5 ms interval. Waiting 60 ms would allow many periods, so
// exactly one "timer" event (with wParam 7) shows that the timer fires only once.
TEST_F(NotifyTest, AControlTimerReportsOnce)
{
    NotifyFunnel::StartControlTimer(Get<QPushButton>("apply_btn"), 7, 5);
    QTest::qWait(60);
    EXPECT_EQ(m_recorder.events, QStringList({"timer:apply_btn"}));
    EXPECT_EQ(m_recorder.last.wParam, 7u);
}

// Split cuts the name after its last underscore. The suffix becomes the number only when it is a
// non-negative integer, otherwise the number is 0 ("x", "" and "-1"). A name without an underscore
// is returned whole with split false.
TEST(ControlNameTest, SplitsAtTheLastUnderscore)
{
    struct Case
    {
        const char *name;
        const char *prefix;
        int number;
        bool split;
    } cases[] = {
        {"DPI_slider_3", "DPI_slider_", 3, true},
        {"color_option_12", "color_option_", 12, true},
        {"key_x", "key_", 0, true},
        {"key_", "key_", 0, true},
        {"key_-1", "key_", 0, true},
        {"closebtn", "closebtn", 0, false},
    };
    for (const Case &c : cases) {
        const ControlUtil::SplitName split = ControlUtil::Split(c.name);
        EXPECT_EQ(split.prefix, c.prefix) << c.name;
        EXPECT_EQ(split.number, c.number) << c.name;
        EXPECT_EQ(split.split, c.split) << c.name;
    }
}

} // namespace
