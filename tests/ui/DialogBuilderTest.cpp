// The layout builder: standard widgets, custom tags and class names,
// sub-layouts (nested), unknown tags, resource ids and text ids, the kinds of
// properties, layouts and containers the layouts use, broken documents.
#include "UiTestSupport.h"
#include "support/TempDir.h"

#include "ui/CircleProgressUI.h"
#include "ui/DialogBuilder.h"
#include "ui/LayoutTagTable.h"
#include "ui/OptionUI.h"
#include "ui/SelectPanelUI.h"
#include "ui/TextResources.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpacerItem>
#include <QStackedWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Wraps the given child elements in a minimal Designer-style document whose top widget is a
// QWidget named "root". Every layout in these tests is built through it, so the checks find
// controls by object name below that root.
QByteArray Ui(const QByteArray &children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><class>T</class>"
           "<widget class=\"QWidget\" name=\"root\">" +
           children + "</widget></ui>";
}

// Builds one widget element with class cls, object name name and optional inner XML (properties or
// nested children). cls may be a Qt class, a short tag from the tag table, a full class name or a
// name nothing knows.
QByteArray Child(const char *cls, const char *name, const QByteArray &inner = {})
{
    return QByteArray("<widget class=\"") + cls + "\" name=\"" + name + "\">" + inner + "</widget>";
}

// Writes text to path after creating any missing parent directories, so skin subfolders such as
// XML/CustomControlXML exist. A failed ASSERT_TRUE here leaves only this helper; the calling test
// carries on.
void WriteFile(const std::filesystem::path &path, const QByteArray &text)
{
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Each test gets its own temporary skin directory with two sub-layouts and a res.xml, plus its own
// tag table.
class DialogBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProgramSkin();
        // Points the skin at the temporary directory after UseProgramSkin, so the relative layout
        // paths written below resolve inside it.
        CSkinResources::Instance().SetSkinDir(QString::fromStdString(m_skin.path().string()));
        // Two sub-layouts: the profile panel holds a circle progress and the
        // key-set sub-layout, which holds a select panel.
        WriteFile(m_skin / "XML/CustomControlXML/DeviceProfile.xml",
                  Ui(Child("CircleProgress", "profile_progress") +
                     Child("KeySetControlUI", "keyset_holder")));
        // This file is also the target of res.xml's XML_TEST id. The same layout is therefore
        // reached three ways: by the KeySetControlUI sub-layout tag, by resource id and by path.
        WriteFile(m_skin / "XML/CustomControlXML/KeySetControl.xml",
                  Ui(Child("selectpanel", "keyset_panel")));
        WriteFile(m_skin / "res.xml",
                  "<Res><layout id=\"XML_TEST\" path=\"XML/CustomControlXML/KeySetControl.xml\"/>"
                  "</Res>");
        // LoadResource has to run after res.xml is written, or the id lookup in the resource-id
        // test has nothing to find.
        ASSERT_TRUE(CSkinResources::Instance().LoadResource());
    }
    // Switches back to the program skin so later tests do not resolve layouts against this
    // fixture's directory.
    void TearDown() override { UseProgramSkin(); }

    TempDir m_skin;
    // Passed as the second argument to CreateFromText and Create to resolve short tags. Without it
    // those tags build nothing, as the unknown-tags test shows.
    CLayoutTagTable m_tags;
};

// Covers four ways of naming a control: a Qt class, a short tag (CircleProgress), a full class
// name (CSelectPanelUI) and the Option tag. findChild with a typed pointer checks both the name
// and the C++ type that was built.
TEST_F(DialogBuilderTest, CustomTagsAndClassNamesBuildTheirControls)
{
    // The unique_ptr owns the root, and with it every child widget the builder created.
    std::unique_ptr<QWidget> root(CDialogBuilder().CreateFromText(
        Ui(Child("QPushButton", "plain_btn") + Child("CircleProgress", "by_tag") +
           Child("CSelectPanelUI", "by_class") + Child("Option", "an_option")),
        &m_tags));
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->findChild<QPushButton *>("plain_btn"), nullptr);
    EXPECT_NE(root->findChild<CCircleProgressUI *>("by_tag"), nullptr);
    EXPECT_NE(root->findChild<CSelectPanelUI *>("by_class"), nullptr);
    EXPECT_NE(root->findChild<COptionUI *>("an_option"), nullptr);
}

TEST_F(DialogBuilderTest, SubLayoutTagsExpandAndNest)
{
    // deviceprofileui expands DeviceProfile.xml. Inside it, KeySetControlUI expands
    // KeySetControl.xml in turn, giving two levels of nesting.
    std::unique_ptr<QWidget> root(
        CDialogBuilder().CreateFromText(Ui(Child("deviceprofileui", "profile_area")), &m_tags));
    ASSERT_NE(root, nullptr);
    QWidget *area = root->findChild<QWidget *>("profile_area");
    ASSERT_NE(area, nullptr);
    // The outer tag's name replaces the sub-layout root's; the sub-layout's
    // own tags are answered by the same table, two levels down.
    EXPECT_NE(area->findChild<CCircleProgressUI *>("profile_progress"), nullptr);
    QWidget *holder = area->findChild<QWidget *>("keyset_holder");
    ASSERT_NE(holder, nullptr);
    // The lower-case selectpanel tag in the innermost sub-layout still yields a CSelectPanelUI.
    EXPECT_NE(holder->findChild<CSelectPanelUI *>("keyset_panel"), nullptr);
}

TEST_F(DialogBuilderTest, UnknownTagsAndUnregisteredClassesGiveNoControl)
{
    // An unknown tag drops its whole subtree: ghost_child is an ordinary QLabel, yet it is not
    // built. LightControl yields no widget either. The later sibling survivor is still built, so
    // skipping an element does not end the document.
    std::unique_ptr<QWidget> root(CDialogBuilder().CreateFromText(
        Ui(Child("NoSuchTag", "ghost", Child("QLabel", "ghost_child")) +
           Child("LightControl", "panel_not_built_yet") + Child("QLabel", "survivor")),
        &m_tags));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->findChild<QWidget *>("ghost"), nullptr);
    EXPECT_EQ(root->findChild<QWidget *>("ghost_child"), nullptr);
    EXPECT_EQ(root->findChild<QWidget *>("panel_not_built_yet"), nullptr);
    EXPECT_NE(root->findChild<QLabel *>("survivor"), nullptr);
    // Without the tag table the short tags mean nothing either.
    std::unique_ptr<QWidget> bare(
        CDialogBuilder().CreateFromText(Ui(Child("CircleProgress", "by_tag"))));
    // Without a tag table the document still yields its root. Only the CircleProgress element
    // under it is missing.
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->findChild<QWidget *>("by_tag"), nullptr);
}

TEST_F(DialogBuilderTest, LayoutsAreFoundByResourceIdOrPathInsideTheSkinOnly)
{
    // Create takes either an id from res.xml or a path relative to the skin directory.
    std::unique_ptr<QWidget> byId(CDialogBuilder().Create("XML_TEST", &m_tags));
    ASSERT_NE(byId, nullptr);
    EXPECT_NE(byId->findChild<CSelectPanelUI *>("keyset_panel"), nullptr);
    // The path uses backslash separators and still resolves to the same file.
    std::unique_ptr<QWidget> byPath(
        CDialogBuilder().Create("XML\\CustomControlXML\\KeySetControl.xml", &m_tags));
    EXPECT_NE(byPath, nullptr);

    // A name that is neither a known id nor an existing file gives nullptr.
    EXPECT_EQ(CDialogBuilder().Create("missing.xml"), nullptr);
    // outside.xml is a valid document placed next to the skin directory, not inside it. LayoutPath
    // returns empty for it and Create refuses it, so a relative path that climbs out of the skin
    // is rejected in either separator style.
    WriteFile(m_skin.path().parent_path() / "outside.xml", Ui(""));
    EXPECT_TRUE(CSkinResources::Instance().LayoutPath("../outside.xml").isEmpty());
    EXPECT_EQ(CDialogBuilder().Create("..\\outside.xml"), nullptr);
    // The file lies outside the temporary skin directory, so the test removes it itself.
    std::filesystem::remove(m_skin.path().parent_path() / "outside.xml");
    // One builder is reused for each broken input; ErrorString describes the most recent failure.
    CDialogBuilder broken;
    EXPECT_EQ(broken.CreateFromText("<ui><widget"), nullptr);
    EXPECT_FALSE(broken.ErrorString().isEmpty());
    EXPECT_EQ(broken.CreateFromText("<ui version=\"4.0\">\n<class>T</class>\n<widget class=\"QWidget\""
                                    " name=\"root\"><widget class=\"QLabel\"></ui>"),
              nullptr);
    EXPECT_TRUE(broken.ErrorString().startsWith("line 3:")) << broken.ErrorString().toStdString();
    // A root element other than ui is refused.
    EXPECT_EQ(broken.CreateFromText("<form><widget class=\"QWidget\"/></form>"), nullptr);
    // A ui element with no top widget is refused as well.
    EXPECT_EQ(broken.CreateFromText("<ui version=\"4.0\"><class>T</class></ui>"), nullptr);
}

// With standard false the property gets stdset="0". The slider test reads such values back through
// property(), so they arrive as dynamic properties.
QByteArray Property(const char *name, const QByteArray &value, bool standard = true)
{
    return QByteArray("<property name=\"") + name + "\"" + (standard ? "" : " stdset=\"0\"") + ">" +
           value + "</property>";
}

TEST_F(DialogBuilderTest, PropertiesOfEveryKindTheLayoutsUseReachTheirWidgets)
{
    // Uses one of each value kind the layouts need: rect, size, enum, cursorShape, sizepolicy,
    // number, bool, string and set.
    std::unique_ptr<QWidget> root(CDialogBuilder().CreateFromText(Ui(Child(
        "QSlider", "slider",
        Property("geometry", "<rect><x>5</x><y>6</y><width>70</width><height>20</height></rect>") +
            Property("minimumSize", "<size><width>30</width><height>10</height></size>") +
            Property("orientation", "<enum>Qt::Horizontal</enum>") +
            Property("focusPolicy", "<enum>Qt::NoFocus</enum>") +
            Property("cursor", "<cursorShape>PointingHandCursor</cursorShape>") +
            Property("sizePolicy", "<sizepolicy hsizetype=\"Fixed\" vsizetype=\"Expanding\">"
                                   "<horstretch>2</horstretch><verstretch>0</verstretch>"
                                   "</sizepolicy>") +
            Property("maximum", "<number>40</number>") +
            Property("invertedAppearance", "<bool>true</bool>") +
            Property("styleClass", "<string>thin</string>", false) +
            Property("userdata", "<number>7</number>", false)) +
        Child("QLabel", "label", Property("alignment", "<set>Qt::AlignLeft|Qt::AlignVCenter</set>")))));
    ASSERT_NE(root, nullptr);
    auto *slider = root->findChild<QSlider *>("slider");
    ASSERT_NE(slider, nullptr);
    // The rect fields x 5, y 6, width 70, height 20 map directly to QRect(5, 6, 70, 20).
    EXPECT_EQ(slider->geometry(), QRect(5, 6, 70, 20));
    EXPECT_EQ(slider->minimumSize(), QSize(30, 10));
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(slider->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(slider->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(slider->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    // horstretch 2 becomes a horizontal stretch of 2; verstretch 0 leaves the vertical stretch at
    // 0.
    EXPECT_EQ(slider->sizePolicy().horizontalStretch(), 2);
    EXPECT_EQ(slider->maximum(), 40);
    EXPECT_TRUE(slider->invertedAppearance());
    // QSlider has no styleClass or userdata property, so these stdset="0" values are stored as
    // dynamic properties.
    EXPECT_EQ(slider->property("styleClass").toString(), "thin");
    EXPECT_EQ(slider->property("userdata").toInt(), 7);
    // A set value joins its flags with |, giving AlignLeft | AlignVCenter.
    EXPECT_EQ(root->findChild<QLabel *>("label")->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST_F(DialogBuilderTest, LayoutsSpacersPagesAndScrolledContentAreBuiltInPlace)
{
    // Spacing 3 plus four separate margin properties. The margins combine into contentsMargins in
    // left, top, right, bottom order: (1, 2, 4, 5).
    const QByteArray margins = Property("spacing", "<number>3</number>") +
                               Property("leftMargin", "<number>1</number>") +
                               Property("topMargin", "<number>2</number>") +
                               Property("rightMargin", "<number>4</number>") +
                               Property("bottomMargin", "<number>5</number>");
    // A vertical Fixed spacer whose sizeHint is given as a non-standard property. It should come
    // out as a 20x12 spacer item rather than as a widget.
    const QByteArray spacer =
        "<spacer name=\"gap\">" + Property("orientation", "<enum>Qt::Vertical</enum>") +
        Property("sizeType", "<enum>QSizePolicy::Fixed</enum>") +
        Property("sizeHint", "<size><width>20</width><height>12</height></size>", false) +
        "</spacer>";
    // The row holds five items in document order: a label, the spacer, a nested grid, a stacked
    // widget and a scroll area.
    std::unique_ptr<QWidget> root(CDialogBuilder().CreateFromText(Ui(
        "<layout class=\"QHBoxLayout\" name=\"row\">" + margins + "<item>" +
        Child("QLabel", "first") + "</item><item>" + spacer + "</item><item>" +
        "<layout class=\"QGridLayout\" name=\"grid\"><item row=\"1\" column=\"2\">" +
        Child("QPushButton", "cell") + "</item></layout></item><item>" +
        Child("QStackedWidget", "pages", Child("QWidget", "page_a") + Child("QWidget", "page_b")) +
        "</item><item>" +
        Child("QScrollArea", "scroll", Child("QWidget", "scrolled", Child("QLabel", "inside"))) +
        "</item></layout>")));
    ASSERT_NE(root, nullptr);
    auto *row = qobject_cast<QHBoxLayout *>(root->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->objectName(), "row");
    EXPECT_EQ(row->spacing(), 3);
    EXPECT_EQ(row->contentsMargins(), QMargins(1, 2, 4, 5));
    // There is one layout item per item element, including the spacer and the nested grid.
    ASSERT_EQ(row->count(), 5);
    EXPECT_EQ(row->itemAt(0)->widget(), root->findChild<QLabel *>("first"));
    QSpacerItem *gap = row->itemAt(1)->spacerItem();
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->sizeHint(), QSize(20, 12));
    // sizeType only sets the policy along the spacer's orientation, here vertical; the horizontal
    // policy comes out as Minimum.
    EXPECT_EQ(gap->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(gap->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    auto *grid = qobject_cast<QGridLayout *>(row->itemAt(2)->layout());
    ASSERT_NE(grid, nullptr);
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(0, &r, &c, &rs, &cs);
    // The item row and column attributes give position (1, 2). With no span attributes, both spans
    // are 1.
    EXPECT_EQ(QList<int>({r, c, rs, cs}), QList<int>({1, 2, 1, 1}));
    // The button in the nested grid is parented to the root widget that owns the outer layout, not
    // to the grid.
    EXPECT_EQ(grid->itemAt(0)->widget()->parentWidget(), root.get());
    auto *pages = root->findChild<QStackedWidget *>("pages");
    ASSERT_NE(pages, nullptr);
    // Child widgets of a QStackedWidget become its pages in document order, so page_b is at index
    // 1.
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->widget(1)->objectName(), "page_b");
    auto *scroll = root->findChild<QScrollArea *>("scroll");
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(scroll->widget(), nullptr);
    // The scroll area's single child becomes its content widget, and that child keeps its own
    // descendants.
    EXPECT_EQ(scroll->widget()->objectName(), "scrolled");
    EXPECT_NE(scroll->widget()->findChild<QLabel *>("inside"), nullptr);
}

TEST_F(DialogBuilderTest, TextIdsAndLayoutPropertiesReachTheControls)
{
    // The language table has to be loaded before building, because the label's text is resolved
    // from textId while the layout is built.
    ASSERT_TRUE(CTextResources::Instance().LoadLanguageText(
        "<Language><Text id=\"greeting_text\">Hello</Text></Language>"));
    std::unique_ptr<QWidget> root(CDialogBuilder().CreateFromText(
        Ui(Child(
               "QLabel", "greeting",
               "<property name=\"textId\" stdset=\"0\"><string>greeting_text</string></property>") +
           Child("Option", "opt",
                 "<property name=\"group\"><string>g1</string></property>"
                 "<property name=\"selected\"><bool>true</bool></property>")),
        &m_tags));
    ASSERT_NE(root, nullptr);
    // The dynamic textId property greeting_text is replaced by its text, "Hello".
    EXPECT_EQ(root->findChild<QLabel *>("greeting")->text(), "Hello");
    auto *option = root->findChild<COptionUI *>("opt");
    // group and selected are written as standard properties and reach COptionUI's Group() and
    // IsSelected().
    EXPECT_EQ(option->Group(), "g1");
    EXPECT_TRUE(option->IsSelected());
}

} // namespace

// A plain container of a layout is never handed to the style sheet's style
// (it costs memory for each widget it styles) unless a sheet may give it a
// look; it still shows the colours the sheet gives every widget, and what it
// holds is styled as before.
TEST_F(DialogBuilderTest, PlainContainersSkipTheStyleAndKeepTheLook)
{
    // As the program runs: what a sheet sets reaches the widgets inside.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    // A shared_ptr holding nullptr with a custom deleter still runs that deleter when destroyed.
    // The attribute is therefore cleared on every exit, including an early return from a failed
    // ASSERT.
    const std::shared_ptr<void> restore(nullptr, [](void *) {
        QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, false);
    });
    // Two rules colour the text of every widget, enabled and disabled. Three rules give a
    // background only to a widget matched by its styleClass property, by its object name (#named)
    // or by the dynamic property hot.
    const QByteArray sheet = "QWidget { color: #123456; } QWidget:disabled { color: #654321; }"
                             "QWidget[styleClass=\"panel\"] { background-color: #FF0000; }"
                             "#named { background-color: #00FF00; }"
                             "QWidget[hot=\"true\"] { background-color: #0000FF; }"
                             "QLabel { color: #ABCDEF; }";
    // A minimum size of 40x20 gives each container an area whose centre pixel can be sampled.
    const QByteArray size =
        Property("minimumSize", "<size><width>40</width><height>20</height></size>");
    // The root carries the sheet. Its column holds plain, which only wraps a label; panel, matched
    // by styleClass; named, matched by object name; and hot, matched by its dynamic property.
    std::unique_ptr<QWidget> root(CDialogBuilder().CreateFromText(Ui(
        Property("styleSheet", "<string>" + sheet + "</string>") +
        "<layout class=\"QVBoxLayout\" name=\"column\">" +
        Property("spacing", "<number>0</number>") + "<item>" +
        Child("QWidget", "plain",
              "<layout class=\"QHBoxLayout\" name=\"plain_row\">" +
                  Property("spacing", "<number>0</number>") + "<item>" + Child("QLabel", "inside") +
                  "</item></layout>") +
        "</item><item>" +
        Child("QWidget", "panel", size + Property("styleClass", "<string>panel</string>", false)) +
        "</item><item>" + Child("QWidget", "named", size) + "</item><item>" +
        Child("QWidget", "hot", size + Property("hot", "<string>true</string>", false)) +
        "</item></layout>")));
    ASSERT_NE(root, nullptr);
    // Showing the root and running the event loop lets layout and polishing happen before the
    // picture is grabbed.
    root->show();
    QCoreApplication::processEvents();
    const QImage picture = root->grab().toImage();

    auto *plain = root->findChild<QWidget *>("plain");
    ASSERT_NE(plain, nullptr);
    // plain matches no background rule and is left unpolished. Its palette still carries the
    // sheet's text colours, #123456 when enabled and #654321 when disabled.
    EXPECT_FALSE(plain->testAttribute(Qt::WA_WState_Polished));
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor("#123456"));
    EXPECT_EQ(plain->palette().color(QPalette::Disabled, QPalette::WindowText), QColor("#654321"));
    auto *inside = root->findChild<QLabel *>("inside");
    // The label inside the unpolished container is polished as usual and takes the QLabel rule's
    // #ABCDEF.
    EXPECT_TRUE(inside->testAttribute(Qt::WA_WState_Polished));
    EXPECT_EQ(inside->palette().color(QPalette::WindowText), QColor("#ABCDEF"));

    // Each entry pairs a container with the background that its matching rule sets.
    const std::pair<const char *, const char *> styled[] = {
        {"panel", "#FF0000"}, {"named", "#00FF00"}, {"hot", "#0000FF"}};
    for (const auto &[name, colour] : styled) {
        auto *widget = root->findChild<QWidget *>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_TRUE(widget->testAttribute(Qt::WA_WState_Polished)) << name;
        // The geometry is in the root's coordinates, because each container sits directly in the
        // root's column. Its centre therefore indexes the grabbed picture directly.
        const QPoint centre = widget->geometry().center();
        EXPECT_EQ(QColor(picture.pixel(centre)), QColor(colour)) << name;
    }
}
