#pragma once
// One headless soffice per test executable, with a throw-away profile, and a
// fresh copy of our template for every test.

#include "QtPrinters.h"
#include "Spreadsheet.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace quorvane::test {

// Password the test template protects "写评语" with.
inline const QString TestWorksheetPassword = QStringLiteral("507wqhtvz2864193");

class SofficeEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static Application &app();
    static QString templatePath();  // built once per executable

private:
    static std::unique_ptr<Application> app_;
    static std::unique_ptr<QTemporaryDir> dir_;
};

// Each test gets its own copy of the template, opened as `wb`.
class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Workbook &workbook() { return *wb_; }
    Application &app() { return SofficeEnvironment::app(); }
    QString path() const { return path_; }
    // Saves, closes and opens the workbook again from disk.
    void reload();

private:
    QTemporaryDir dir_;
    QString path_;
    std::optional<Workbook> wb_;
};

}  // namespace quorvane::test
