/*
 * Starts one headless Calc for the whole run, builds the template into a temporary folder with
 * TestWorksheetPassword, and quits Calc at the end. Each WorkbookTest copies that template into
 * its own temporary folder, opens the copy and closes it afterwards. reload saves before it
 * closes, so reopening reads the latest changes.
 */
#include "SofficeFixture.h"

#include "TemplateBuilder.h"

#include <QFile>

namespace quorvane::test {

std::unique_ptr<Application> SofficeEnvironment::app_;
std::unique_ptr<QTemporaryDir> SofficeEnvironment::dir_;

void SofficeEnvironment::SetUp()
{
    Application::Options options;
    options.headless = true;
    options.endWithProgram = true;
    app_ = Application::create(options);
    dir_ = std::make_unique<QTemporaryDir>();
    buildTemplate(*app_, templatePath(), TestWorksheetPassword);
}

void SofficeEnvironment::TearDown()
{
    // app_ stays null if SetUp threw before Application::create returned.
    if (app_)
        app_->quit();
    app_.reset();
    dir_.reset();
}

Application &SofficeEnvironment::app() { return *app_; }
QString SofficeEnvironment::templatePath() { return dir_->filePath(QStringLiteral("template.xls")); }

void WorkbookTest::SetUp()
{
    path_ = dir_.filePath(QStringLiteral("Quorvanekv6.3.xls"));
    ASSERT_TRUE(QFile::copy(SofficeEnvironment::templatePath(), path_));
    wb_.emplace(app().open(path_));
}

void WorkbookTest::TearDown()
{
    if (wb_)
        wb_->close();
    wb_.reset();
}

void WorkbookTest::reload()
{
    wb_->save();
    wb_->close();
    wb_.emplace(app().open(path_));
}

}  // namespace quorvane::test
