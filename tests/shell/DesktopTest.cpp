// Message boxes that show their whole title, and the desktop's "open" that
// says so when no program can open an address (xdg-open missing or failing).

#include "TempHome.h"
#include "WelcomeWindow.h"
#include "MessageBox.h"
#include "ShellOpen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

TEST(MessageBoxes, AreNeverNarrowerThanTheirTitle)
{
    for (const QString &title : {platform::ProgramTitle, platform::UnlockTitle, platform::PlainTitle}) {
        auto box = platform::messageBox(nullptr, QStringLiteral("好"), title);
        box->show();
        QApplication::processEvents();
        EXPECT_GE(box->width(), QFontMetrics(box->font()).horizontalAdvance(title) + 100) << title.toStdString();
        EXPECT_GE(box->width(), platform::widthForTitle(title, box->font())) << title.toStdString();
        box->close();
    }
}

// xdg-open as the desktop has it: missing, or a script ending with `code`.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override { savedPath = qgetenv("PATH"); }
    void TearDown() override { qputenv("PATH", savedPath); }
    void xdgOpenEnds(std::optional<int> code)
    {
        if (code) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(*code).toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.path().toUtf8());  // nothing else on PATH
    }
    // Runs the event loop until a message arrives or a generous time passes.
    void waitForMessage(const platform::MessageScript &script)
    {
        for (int i = 0; i < 300 && script.messages().isEmpty(); ++i)
            QTest::qWait(50);
    }
    QByteArray savedPath;
    QTemporaryDir bin;
    platform::MessageScript script;
};

TEST_F(Desktop, LinksNameThePagePathWhenNoBrowserOpensIt)
{
    const QString page = QUrl(WelcomeWindow::homepageAddress()).toLocalFile();
    const struct {
        const char *what;
        std::optional<int> code;
    } cases[] = {{"no xdg-open", std::nullopt}, {"no browser behind xdg-open", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        xdgOpenEnds(c.code);
        script.clear();
        WelcomeWindow form;
        QTest::mouseClick(form.Label5, Qt::LeftButton);
        waitForMessage(script);
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_EQ(script.messages()[0].title, platform::ProgramTitle);
        EXPECT_TRUE(script.messages()[0].text.contains(page)) << script.messages()[0].text.toStdString();
    }
    // The guestbook names the same page; the mail link names the address.
    WelcomeWindow form;
    script.clear();
    QTest::mouseClick(form.Label6, Qt::LeftButton);
    waitForMessage(script);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("team@quorvane.example")));
    EXPECT_FALSE(script.messages()[0].text.contains(QStringLiteral("mailto:")));
}

TEST_F(Desktop, AnAddressTheDesktopOpensSaysNothing)
{
    xdgOpenEnds(0);
    bool failed = false;
    platform::openWithDesktop(QStringLiteral("https://example.org/"), [&] { failed = true; });
    QTest::qWait(1500);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(script.messages().isEmpty());
}

}  // namespace

int main(int argc, char **argv)
{
    quorvane::test::TempHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
