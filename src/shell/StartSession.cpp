#include "StartSession.h"

#include "MessageBox.h"
#include "Session.h"
#include "Settings.h"
#include "TemplateBuilder.h"
#include "WindowsDir.h"

#include <QFileInfo>

namespace quorvane {

Application::Options programCalcOptions()
{
    Application::Options options;
    options.profileDir = calcProfileDir();
    return options;
}

void Start_Session(const QString &workbookPath, const Application::Options &options, QWidget *parent)
{
    auto app = Application::create(options);
    try {
        if (!QFileInfo::exists(workbookPath)) {
            buildTemplate(*app, workbookPath, platform::worksheetPassword());
            platform::msgBox(parent,
                             platform::paragraphs({QStringLiteral("没有找到工作簿，已新建一个空白工作簿："),
                                                   QFileInfo(workbookPath).absoluteFilePath()}),
                             platform::ProgramTitle);
        }
        Workbook opened = app->open(workbookPath);
        app->setVisible(true);
        xlApp = std::move(app);
        wb.emplace(std::move(opened));
    } catch (...) {
        app->quit();
        throw;
    }
}

}  // namespace quorvane
