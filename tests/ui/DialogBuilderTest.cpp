// The layout builder: standard widgets, custom tags and class names,
// sub-layouts (nested), unknown tags, resource ids and text ids.
#include "UiTestSupport.h"
#include "support/TempDir.h"

#include "ui/CircleProgressUI.h"
#include "ui/DialogBuilder.h"
#include "ui/LayoutTagTable.h"
#include "ui/OptionUI.h"
#include "ui/SelectPanelUI.h"
#include "ui/TextResources.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray Ui(const QByteArray &children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><class>T</class>"
           "<widget class=\"QWidget\" name=\"root\">" +
           children + "</widget></ui>";
}

QByteArray Child(const char *cls, const char *name, const QByteArray &inner = {})
{
    return QByteArray("<widget class=\"") + cls + "\" name=\"" + name + "\">" + inner + "</widget>";
}

void WriteFile(const std::filesystem::path &path, const QByteArray &text)
{
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class DialogBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProgramSkin();
        CSkinResources::Instance().SetSkinDir(QString::fromStdString(m_skin.path().string()));
        // Two sub-layouts: the profile panel holds a circle progress and the
        // key-set sub-layout, which holds a select panel.
        WriteFile(m_skin / "XML/CustomControlXML/DeviceProfile.xml",
                  Ui(Child("CircleProgress", "profile_progress") +
                     Child("KeySetControlUI", "keyset_holder")));
        WriteFile(m_skin / "XML/CustomControlXML/KeySetControl.xml",
                  Ui(Child("selectpanel", "keyset_panel")));
        WriteFile(m_skin / "res.xml",
                  "<Res><layout id=\"XML_TEST\" path=\"XML/CustomControlXML/KeySetControl.xml\"/>"
                  "</Res>");
        ASSERT_TRUE(CSkinResources::Instance().LoadResource());
    }
    void TearDown() override { UseProgramSkin(); }

    TempDir m_skin;
    CLayoutTagTable m_tags;
};

TEST_F(DialogBuilderTest, CustomTagsAndClassNamesBuildTheirControls)
{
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
    EXPECT_NE(holder->findChild<CSelectPanelUI *>("keyset_panel"), nullptr);
}

TEST_F(DialogBuilderTest, UnknownTagsAndUnregisteredClassesGiveNoControl)
{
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
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->findChild<QWidget *>("by_tag"), nullptr);
}

TEST_F(DialogBuilderTest, LayoutsAreFoundByResourceIdOrPathInsideTheSkinOnly)
{
    std::unique_ptr<QWidget> byId(CDialogBuilder().Create("XML_TEST", &m_tags));
    ASSERT_NE(byId, nullptr);
    EXPECT_NE(byId->findChild<CSelectPanelUI *>("keyset_panel"), nullptr);
    std::unique_ptr<QWidget> byPath(
        CDialogBuilder().Create("XML\\CustomControlXML\\KeySetControl.xml", &m_tags));
    EXPECT_NE(byPath, nullptr);

    EXPECT_EQ(CDialogBuilder().Create("missing.xml"), nullptr);
    WriteFile(m_skin.path().parent_path() / "outside.xml", Ui(""));
    EXPECT_TRUE(CSkinResources::Instance().LayoutPath("../outside.xml").isEmpty());
    EXPECT_EQ(CDialogBuilder().Create("..\\outside.xml"), nullptr);
    std::filesystem::remove(m_skin.path().parent_path() / "outside.xml");
    EXPECT_EQ(CDialogBuilder().CreateFromText("<ui><widget"), nullptr);
}

TEST_F(DialogBuilderTest, TextIdsAndLayoutPropertiesReachTheControls)
{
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
    EXPECT_EQ(root->findChild<QLabel *>("greeting")->text(), "Hello");
    auto *option = root->findChild<COptionUI *>("opt");
    EXPECT_EQ(option->Group(), "g1");
    EXPECT_TRUE(option->IsSelected());
}

} // namespace
