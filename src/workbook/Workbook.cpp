// Opening, saving and viewing workbooks.

#include "UnoSession.h"

#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/util/XCloseBroadcaster.hpp>
#include <com/sun/star/util/XCloseListener.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/implbase1.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>
#include <QUrl>

namespace quorvane {

using css::beans::PropertyValue;

namespace {

// Both open() and saveAs() pass this filter, so a workbook is read and written back in the Excel
// 97–2003 format that buildTemplate creates.
const rtl::OUString ExcelFilter = "MS Excel 97";

// access() checks the process's real user. Write permission is needed to make entries in the
// folder, and search (execute) permission is needed to reach them, so both must be granted for
// true.
bool folderWritable(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// One named argument for Calc's load and store calls. The name must be plain ASCII because it goes
// through createFromAscii.
PropertyValue property(const char *name, const uno::Any &value)
{
    PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// Copies the listed arguments, in order, into the sequence that the UNO calls take.
uno::Sequence<PropertyValue> properties(std::initializer_list<PropertyValue> list)
{
    return uno::Sequence<PropertyValue>(list.begin(), sal_Int32(list.size()));
}

rtl::OUString fileUrl(const QString &path)
{
    return toOU(QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded()));
}

// Only the file name, for messages where the full path would be too long.
QString shortName(const QString &path) { return QFileInfo(path).fileName(); }

// Needs a current controller that is a spreadsheet view. A model without one throws the
// teacher-facing message, not a UNO error.
uno::Reference<css::sheet::XSpreadsheetView> viewOf(const Workbook::Impl &wb)
{
    uno::Reference<css::sheet::XSpreadsheetView> view(wb.model->getCurrentController(), uno::UNO_QUERY);
    if (!view.is())
        throw SpreadsheetError(QStringLiteral("工作簿“%1”没有打开的窗口。").arg(shortName(wb.path)));
    return view;
}

// Hears from Calc when the workbook is closed, whoever closes it. Calc calls
// it on a connection thread; it only sets a flag.
class ClosedFlag : public cppu::WeakImplHelper1<css::util::XCloseListener> {
public:
    // The flag is shared with Workbook::Impl::closed, so it stays valid for as long as either the
    // listener or the workbook holds it.
    explicit ClosedFlag(std::shared_ptr<std::atomic<bool>> closed) : closed_(std::move(closed)) {}
    // Never vetoes: every close goes ahead.
    void SAL_CALL queryClosing(const css::lang::EventObject &, sal_Bool) override {}
    // Either notification sets the flag. disposing also covers a model that goes away without a
    // close notice.
    void SAL_CALL notifyClosing(const css::lang::EventObject &) override { *closed_ = true; }
    void SAL_CALL disposing(const css::lang::EventObject &) override { *closed_ = true; }

private:
    std::shared_ptr<std::atomic<bool>> closed_;
};

// A model that offers no close broadcaster gets no listener. Its flag then stays false, and
// isOpen() falls back to asking for the sheets.
void watchClosing(Workbook::Impl &impl)
{
    uno::Reference<css::util::XCloseBroadcaster> broadcaster(impl.model, uno::UNO_QUERY);
    if (broadcaster.is())
        broadcaster->addCloseListener(new ClosedFlag(impl.closed));
}

// Every workbook handle is made here, from either load or openAgain. Both the document and the
// model interfaces must be present. Without them the component is disposed, so no hidden document
// stays behind in Calc, and the load fails with a plain message.
Workbook wrap(const std::shared_ptr<UnoSession> &session, const uno::Reference<css::lang::XComponent> &component,
              const QString &path, const QString &what)
{
    auto impl = std::make_shared<Workbook::Impl>();
    impl->session = session;
    impl->component = component;
    impl->document.set(component, uno::UNO_QUERY);
    impl->model.set(component, uno::UNO_QUERY);
    impl->path = path;
    if (!impl->document.is() || !impl->model.is()) {
        if (component.is())
            component->dispose();
        throw SpreadsheetError(what + QStringLiteral("：文件不是可读的电子表格。"));
    }
    watchClosing(*impl);
    // While screen updating is off, a newly opened workbook is locked like those already open, so
    // it does not repaint either.
    if (!session->screenUpdating)
        holdModel(impl->model);
    // Entered in the session's list, which setVisible and the screen locks go through.
    session->models.push_back(impl->model);
    return Workbook(impl);
}

// Forgets workbooks whose windows Calc has closed.
void forgetClosedModels(UnoSession &session)
{
    // Asking a model for its URL is a cheap probe. A closed or disposed model throws, and any UNO
    // failure here counts as closed and drops the model from the list.
    std::erase_if(session.models, [](const uno::Reference<css::frame::XModel> &model) {
        try {
            model->getURL();
            return false;
        } catch (const uno::Exception &) {
            return true;
        }
    });
}

// "_blank" opens the document in a new frame. Any UNO failure during the load or the wrap comes
// back as a SpreadsheetError beginning with `what`.
Workbook load(const std::shared_ptr<UnoSession> &session, const rtl::OUString &url,
              const uno::Sequence<PropertyValue> &args, const QString &path, const QString &what)
{
    return unoCall(what, [&] {
        uno::Reference<css::frame::XComponentLoader> loader(session->desktop, uno::UNO_QUERY_THROW);
        uno::Reference<css::lang::XComponent> component;
        detail::longCall([&] { component = loader->loadComponentFromURL(url, "_blank", 0, args); });
        return wrap(session, component, path, what);
    });
}

}  // namespace

// An .xls carries no language of its own: Calc gives it English unless told.
// Chinese (中文 (中国)) for the document, so the status bar, spelling and
// number formats match the teacher's; not a change to be saved.
static void useChineseLanguage(Workbook &wb)
{
    // Setting the locale marks the document changed. The flag is cleared again only when it was
    // clear before, so changes made earlier are never hidden from a later save or from saved().
    unoCall(QStringLiteral("无法设置工作簿的语言"), [&] {
        uno::Reference<css::beans::XPropertySet> props(wb.impl()->model, uno::UNO_QUERY_THROW);
        uno::Reference<css::util::XModifiable> modifiable(wb.impl()->model, uno::UNO_QUERY_THROW);
        const bool wasModified = modifiable->isModified();
        const css::lang::Locale chinese("zh", "CN", rtl::OUString());
        props->setPropertyValue("CharLocale", uno::Any(chinese));
        props->setPropertyValue("CharLocaleAsian", uno::Any(chinese));
        if (!wasModified)
            modifiable->setModified(false);
    });
}

// The short name keeps the message readable. The same text serves sheetsOf, isOpen's callers and
// activate.
QString workbookClosedMessage(const QString &path)
{
    return QStringLiteral("工作簿“%1”的窗口已经在 LibreOffice Calc 中关闭。").arg(shortName(path));
}

// The closed flag is checked before the cached collection is used, so a workbook closed after its
// first lookup still refuses. A null result is not cached, so the next call asks Calc again.
uno::Reference<css::sheet::XSpreadsheets> sheetsOf(const Workbook::Impl &wb)
{
    if (*wb.closed)
        throw SpreadsheetError(workbookClosedMessage(wb.path));
    if (!wb.sheets.is())
        wb.sheets = wb.document->getSheets();
    if (!wb.sheets.is())
        throw SpreadsheetError(workbookClosedMessage(wb.path));
    return wb.sheets;
}

// Returns why the file at `path` cannot be saved, or empty when nothing stops it. A file that does
// not exist yet is never blocked. The checks run in order: lock file, folder, then the file's own
// mode. open() opens the workbook read-only whenever this returns text.
QString saveBlocker(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Calc's own lock file: another Calc (or one that ended without closing
    // the file) has it open, and a save here would overwrite its work.
    const QString lockFile = info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + u'#');
    // For "成绩.xls" the lock looked for is ".~lock.成绩.xls#" in the same folder.
    if (QFileInfo::exists(lockFile))
        return QStringLiteral("工作簿“%1”正被另一个程序打开（它旁边有锁定文件“%2”）。")
            .arg(info.absoluteFilePath(), QFileInfo(lockFile).fileName());
    // Calc saves through files beside the workbook: a folder it cannot write
    // into (or a disk mounted read-only) keeps every save from happening.
    if (!folderWritable(info.absolutePath()))
        return QStringLiteral("工作簿所在的文件夹“%1”是只读的，不能在其中保存。").arg(info.absolutePath());
    // The mode bits, not only access(): the administrator account may write
    // anything, but a file marked read-only is meant to stay as it is.
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // A file with no write bit for anyone counts as read-only even for an account that may write
    // it. isWritable catches a file that has write bits, but not for this user.
    if (!(info.permissions() & anyWrite) || !info.isWritable())
        return QStringLiteral("工作簿“%1”是只读文件。").arg(info.absoluteFilePath());
    return {};
}

namespace {

// What kept a save of the workbook at `path` from happening, in the
// teacher's words; empty when nothing here explains it. `knownTime` is the
// file's time when this program last opened or saved it.
QString saveFailureReason(const QString &path, const QDateTime &knownTime)
{
    // Asked only after a store has failed, to explain it. The checks run in order: free space,
    // folder, file mode, outside change, missing folder. An empty result lets save() rethrow
    // Calc's own error.
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QStorageInfo disk(folder);
    // The file's size plus 1 MiB of headroom. For a 3 MiB workbook, 3,145,728 + 1,048,576 =
    // 4,194,304 bytes must be free. A file that does not exist has size 0, so 1 MiB is needed.
    const qint64 needed = std::max<qint64>(info.size(), 0) + (1 << 20);
    // A negative free-space figure means the disk could not tell, and it is not reported as full.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed)
        return QStringLiteral("磁盘已满：“%1”所在的磁盘只剩 %2 KB，放不下工作簿。请删除一些不用的文件后再保存。")
            .arg(folder)
            .arg(disk.bytesAvailable() / 1024);
    if (!folderWritable(folder))
        return QStringLiteral("文件夹“%1”是只读的，不能在其中保存。请换一个可以写入的文件夹，或取消它的只读属性。").arg(folder);
    if (info.exists() && !info.isWritable())
        return QStringLiteral("工作簿文件“%1”是只读的。").arg(info.absoluteFilePath());
    // `knownTime` comes from open, saveAs or the last successful save. Any other modification time
    // means something else wrote the file meanwhile.
    if (knownTime.isValid() && info.exists() && info.lastModified() != knownTime)
        return QStringLiteral("工作簿文件“%1”在本软件打开它之后被另一个窗口或程序改动过；为了不覆盖那些改动，没有保存。"
                              "请关闭另一个窗口，或把本窗口的工作簿另存为其他文件。")
            .arg(info.absoluteFilePath());
    // Only when the file is gone too, so a deleted folder is reported instead of the unclear store
    // error.
    if (!info.exists() && !QFileInfo(folder).isDir())
        return QStringLiteral("文件夹“%1”已不存在。").arg(folder);
    return {};
}

}  // namespace

// The file is checked on disk before Calc sees it, so a missing, unreadable or empty file gets a
// specific message.
Workbook Application::open(const QString &path)
{
    const QString what = QStringLiteral("无法打开工作簿“%1”").arg(path);
    QFileInfo info(path);
    if (!info.exists())
        throw SpreadsheetError(what + QStringLiteral("：文件不存在。"));
    if (!info.isReadable())
        throw SpreadsheetError(what + QStringLiteral("：没有读取权限。"));
    if (info.size() == 0)
        throw SpreadsheetError(what + QStringLiteral("：文件是空的，不是电子表格。"));
    // A file that cannot be saved is opened read-only from the start. Its writes are then refused
    // up front with openedReadOnly, and save() reports it plainly.
    const bool readOnly = !saveBlocker(path).isEmpty();
    // Hidden: the window is shown later through setVisible, once the program is ready.
    const uno::Sequence<PropertyValue> args = properties({
        property("Hidden", uno::Any(true)),
        property("ReadOnly", uno::Any(readOnly)),
        property("FilterName", uno::Any(ExcelFilter)),
        property("MacroExecutionMode", uno::Any(sal_Int16(0))),  // never run macros
        property("UpdateDocMode", uno::Any(sal_Int16(0))),       // never update external links
    });
    // The handle keeps the absolute path, which openAgain compares against Calc's URLs.
    Workbook opened = load(session_, fileUrl(path), args, info.absoluteFilePath(), what);
    useChineseLanguage(opened);
    opened.impl()->openedReadOnly = readOnly;
    // Recorded after the load, so saveFailureReason can tell an outside edit from the program's
    // own.
    opened.impl()->fileTime = QFileInfo(path).lastModified();
    return opened;
}

// Reuses a workbook Calc already has open at `path`, for example after the teacher opened it in
// Calc. Closed models are forgotten first, so a stale entry is not probed.
Workbook Application::openAgain(const QString &path)
{
    const QString what = QStringLiteral("无法重新打开工作簿“%1”").arg(path);
    const QString wanted = QFileInfo(path).absoluteFilePath();
    std::optional<Workbook> found;
    unoCall(what, [&] {
        forgetClosedModels(*session_);
        uno::Reference<css::container::XEnumerationAccess> components(session_->desktop->getComponents(),
                                                                      uno::UNO_QUERY_THROW);
        auto all = components->createEnumeration();
        // Stops at the first match. Paths are compared as strings of the absolute local file, so a
        // path spelled differently does not match.
        while (!found && all->hasMoreElements()) {
            uno::Reference<css::frame::XModel> model(all->nextElement(), uno::UNO_QUERY);
            if (model.is() && QUrl(toQ(model->getURL())).toLocalFile() == wanted) {
                uno::Reference<css::lang::XComponent> component(model, uno::UNO_QUERY_THROW);
                found.emplace(wrap(session_, component, wanted, what));
            }
        }
    });
    // Not open in Calc: it is opened as usual, and every workbook in the session is made visible.
    if (!found) {
        found.emplace(open(path));
        setVisible(true);
    }
    return *found;
}

// Start Center frames are collected first and closed afterwards, so closing never changes the
// frame list while it is being read by index. Returns how many frames were sent a close.
int Application::closeStartCenter()
{
    int closed = 0;
    unoCall(QStringLiteral("无法关闭 LibreOffice Calc 的开始中心窗口"), [&] {
        uno::Reference<css::frame::XFramesSupplier> supplier(session_->desktop, uno::UNO_QUERY_THROW);
        uno::Reference<css::container::XIndexAccess> frames(supplier->getFrames(), uno::UNO_QUERY_THROW);
        std::vector<uno::Reference<css::frame::XFrame>> startCenters;
        for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
            uno::Reference<css::frame::XFrame> frame(frames->getByIndex(i), uno::UNO_QUERY);
            if (!frame.is())
                continue;
            auto controller = frame->getController();
            // The Start Center's controller has no document behind it.
            if (controller.is() && !controller->getModel().is())
                startCenters.push_back(frame);
        }
        for (const auto &frame : startCenters) {
            uno::Reference<css::util::XCloseable> closeable(frame, uno::UNO_QUERY);
            if (closeable.is()) {
                closeable->close(true);
                ++closed;
            }
        }
    });
    return closed;
}

// An empty, hidden Calc document with no path. save() refuses it until saveAs gives it a location.
Workbook Application::newWorkbook()
{
    const uno::Sequence<PropertyValue> args = properties({property("Hidden", uno::Any(true))});
    return load(session_, "private:factory/scalc", args, {}, QStringLiteral("无法新建工作簿"));
}

// Acts on every workbook in the session, not only one. A workbook without a controller is skipped.
void Application::setVisible(bool visible)
{
    // A headless Calc (tests, benchmarks) has no screen: showing its window
    // would only lay the view out, about 0.15 s per workbook.
    if (session_->headless)
        return;
    unoCall(QStringLiteral("无法显示 LibreOffice Calc 窗口"), [&] {
        for (const auto &model : session_->models) {
            auto controller = model->getCurrentController();
            if (!controller.is())
                continue;
            auto window = controller->getFrame()->getContainerWindow();
            window->setVisible(visible);
            if (visible)
                window->setFocus();
        }
    });
}

// The session's flag, kept by quorvane::setScreenUpdating.
bool Application::screenUpdating() const { return session_->screenUpdating; }

// Screen updating off is a real lock on every open workbook: Calc stops
// repainting and recalculating until it is switched on again.
void Application::setScreenUpdating(bool on) { quorvane::setScreenUpdating(*session_, on); }

// Turns screen updating back on when a command ends, however it ends. A failure is swallowed
// because a destructor must not throw.
ScreenUpdatingRestorer::~ScreenUpdatingRestorer()
{
    try {
        if (app_ && !app_->screenUpdating())
            app_->setScreenUpdating(true);
    } catch (...) {
        // Calc is gone; nothing left to unfreeze
    }
}

std::shared_ptr<UnoSession> Workbook::uno() const { return d->session; }
QString Workbook::path() const { return d->path; }

// Closed only when the flag is set or the document has no sheets. When the call itself fails, true
// is returned, so the lost connection shows up as its own error on the next call.
bool Workbook::isOpen() const
{
    if (*d->closed)
        return false;
    // A closed document hands out no sheets; a failing call means the
    // connection to Calc is gone, which is a different matter.
    try {
        return d->document->getSheets().is();
    } catch (const uno::Exception &) {
        return true;
    }
}

// Pending view changes are shown first, so the window comes to the front already showing the held
// sheet and selection.
void Workbook::activate()
{
    showHeldView(*d->session, d->model);
    unoCall(QStringLiteral("无法切换到 LibreOffice Calc 窗口"), [&] {
        if (!isOpen())
            throw SpreadsheetError(workbookClosedMessage(d->path));
        auto controller = d->model->getCurrentController();
        if (!controller.is())
            return;
        auto frame = controller->getFrame();
        uno::Reference<css::awt::XTopWindow> top(frame->getContainerWindow(), uno::UNO_QUERY);
        if (top.is())
            top->toFront();
        frame->activate();
        // Focus goes to the grid window inside the frame, so typing reaches the cells at once.
        if (auto grid = frame->getComponentWindow(); grid.is())
            grid->setFocus();
    });
}

// Coordinates are the screen position and size in pixels, and POSSIZE applies both together.
void Workbook::placeWindow(const QRect &rect)
{
    unoCall(QStringLiteral("无法摆放 LibreOffice Calc 窗口"), [&] {
        auto controller = d->model->getCurrentController();
        if (!controller.is())
            return;
        auto window = controller->getFrame()->getContainerWindow();
        // A maximised window keeps its size whatever it is told.
        uno::Reference<css::awt::XTopWindow2> top(window, uno::UNO_QUERY);
        // Unmaximising comes first, because a maximised window ignores the new size.
        if (top.is() && top->getIsMaximized())
            top->setIsMaximized(false);
        window->setPosSize(rect.x(), rect.y(), rect.width(), rect.height(), css::awt::PosSize::POSSIZE);
    });
}

// Returns 0 when there is no window: headless, no controller, or no handle of a known kind.
quint64 Workbook::windowId() const
{
    if (d->session->headless)
        return 0;
    return unoCall(QStringLiteral("无法找到 LibreOffice Calc 窗口"), [&]() -> quint64 {
        auto controller = d->model->getCurrentController();
        if (!controller.is())
            return 0;
        uno::Reference<css::awt::XSystemDependentWindowPeer> peer(controller->getFrame()->getContainerWindow(),
                                                                  uno::UNO_QUERY);
        if (!peer.is())
            return 0;
        const uno::Sequence<sal_Int8> process(16);
        // The handle comes back either as an X window structure or as a plain integer, and both
        // forms are tried.
        const uno::Any handle = peer->getWindowHandle(process, css::lang::SystemDependent::SYSTEM_XWINDOW);
        css::awt::SystemDependentXWindow x;
        if (handle >>= x)
            return quint64(x.WindowHandle);
        sal_Int64 id = 0;
        return (handle >>= id) ? quint64(id) : 0;
    });
}

// An empty rectangle when the workbook has no controller.
QRect Workbook::windowRect() const
{
    return unoCall(QStringLiteral("无法找到 LibreOffice Calc 窗口"), [&]() -> QRect {
        auto controller = d->model->getCurrentController();
        if (!controller.is())
            return {};
        const css::awt::Rectangle r = controller->getFrame()->getContainerWindow()->getPosSize();
        return QRect(r.X, r.Y, r.Width, r.Height);
    });
}

// A missing name is turned into its own message here. SpreadsheetError passes through unoCall
// unchanged, while other UNO failures get the generic text.
Worksheet Workbook::sheets(const QString &name) const
{
    return unoCall(QStringLiteral("无法读取工作表“%1”").arg(name), [&] {
        uno::Reference<css::sheet::XSpreadsheet> sheet;
        try {
            sheet.set(sheetsOf(*d)->getByName(toOU(name)), uno::UNO_QUERY_THROW);
        } catch (const css::container::NoSuchElementException &) {
            throw SpreadsheetError(QStringLiteral("找不到工作表“%1”。").arg(name));
        }
        return makeWorksheet(d, sheet);
    });
}

// `position` is 1-based: position 1 is index 0, and 0 or anything above the count is refused.
Worksheet Workbook::sheets(int position) const
{
    return unoCall(QStringLiteral("无法读取第 %1 个工作表").arg(position), [&] {
        uno::Reference<css::container::XIndexAccess> sheets(sheetsOf(*d), uno::UNO_QUERY_THROW);
        if (position < 1 || position > sheets->getCount())
            throw SpreadsheetError(QStringLiteral("工作簿中没有第 %1 个工作表。").arg(position));
        uno::Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(position - 1), uno::UNO_QUERY_THROW);
        return makeWorksheet(d, sheet);
    });
}

int Workbook::sheetCount() const
{
    return unoCall(QStringLiteral("无法读取工作表"), [&] {
        uno::Reference<css::container::XIndexAccess> sheets(sheetsOf(*d), uno::UNO_QUERY_THROW);
        return int(sheets->getCount());
    });
}

QStringList Workbook::sheetNames() const
{
    return unoCall(QStringLiteral("无法读取工作表"), [&] {
        QStringList names;
        for (const auto &name : sheetsOf(*d)->getElementNames())
            names << toQ(name);
        return names;
    });
}

bool Workbook::hasSheet(const QString &name) const
{
    return unoCall(QStringLiteral("无法读取工作表"), [&] {
        return bool(sheetsOf(*d)->hasByName(toOU(name)));
    });
}

// Held view changes reach Calc first, so the file records the sheet and selection the program
// left.
void Workbook::save()
{
    const QString what = QStringLiteral("无法保存工作簿“%1”").arg(d->path);
    // The file records the view as it is (sheet, selection), as when every
    // selection reached Calc at once.
    showHeldView(*d->session, d->model);
    unoCall(what, [&] {
        uno::Reference<css::frame::XStorable> storable(d->model, uno::UNO_QUERY_THROW);
        // False for a workbook from newWorkbook that has not been through saveAs yet.
        if (!storable->hasLocation())
            throw SpreadsheetError(what + QStringLiteral("：工作簿还没有文件位置。"));
        if (storable->isReadonly())
            throw SpreadsheetError(what + QStringLiteral("：文件以只读方式打开，修改不能保存。"));
        // Calc holds back some updates while screen updating is off and
        // applies them on the unlock, which would mark the workbook changed
        // again right after saving (and make Calc ask at quit). Let them
        // happen first, then save, then lock again as before.
        // A calculation hold ends here: the file records whether Calc
        // calculates automatically, and the saved values must be current.
        const int locks = releaseModel(*d->session, d->model);
        // What Calc does by itself after loading a workbook marks it changed
        // when it comes after the store: the first save waits for it. Later
        // saves need no wait (and a visible Calc would repaint meanwhile).
        if (!d->settledAfterOpen) {
            waitForIdle(*d->session);
            d->settledAfterOpen = true;
        }
        try {
            // A disposed model is rethrown without relocking, because there is nothing left to
            // lock.
            storable->store();
        } catch (const css::lang::DisposedException &) {
            throw;
        } catch (const uno::Exception &) {
            // Locks are restored before the failure is explained. With no reason found, the
            // original UNO error goes on to unoCall, which reports it under `what`.
            holdModel(d->model, locks);
            const QString reason = saveFailureReason(d->path, d->fileTime);
            if (reason.isEmpty())
                throw;
            throw SpreadsheetError(what + QStringLiteral("：") + reason);
        }
        holdModel(d->model, locks);
        // Updated after the program's own store, so the next outside-change check compares against
        // this save.
        d->fileTime = QFileInfo(d->path).lastModified();
    });
}

// Unsaved changes are whatever Calc's modified flag says, including changes Calc makes by itself.
bool Workbook::saved() const
{
    return unoCall(QStringLiteral("无法读取工作簿“%1”").arg(shortName(d->path)), [&] {
        uno::Reference<css::util::XModifiable> modifiable(d->model, uno::UNO_QUERY_THROW);
        return !modifiable->isModified();
    });
}

// Calc's own flag, set by the ReadOnly argument when open() found a save blocker.
bool Workbook::readOnly() const
{
    return unoCall(QStringLiteral("无法读取工作簿“%1”").arg(shortName(d->path)), [&] {
        uno::Reference<css::frame::XStorable> storable(d->model, uno::UNO_QUERY_THROW);
        return bool(storable->isReadonly());
    });
}

// Unlike save(), the screen locks are not released here. After success the handle's path and file
// time refer to the new file, so later save() calls write there.
void Workbook::saveAs(const QString &path)
{
    showHeldView(*d->session, d->model);
    unoCall(QStringLiteral("无法保存工作簿“%1”").arg(path), [&] {
        uno::Reference<css::frame::XStorable> storable(d->model, uno::UNO_QUERY_THROW);
        storable->storeAsURL(fileUrl(path), properties({property("FilterName", uno::Any(ExcelFilter))}));
        d->path = QFileInfo(path).absoluteFilePath();
        d->fileTime = QFileInfo(path).lastModified();
    });
}

// The session's records of this workbook (screen lock list, calculation hold, held view) are
// dropped before the close call, so none of them refers to it afterwards even if Calc refuses.
void Workbook::close()
{
    unoCall(QStringLiteral("无法关闭工作簿“%1”").arg(d->path), [&] {
        std::erase(d->session->models, d->model);
        std::erase(d->session->calculationHeld, d->model);
        std::erase_if(d->session->heldViews, [&](const HeldView &view) { return view.model == d->model; });
        uno::Reference<css::util::XCloseable> closeable(d->model, uno::UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else
            d->component->dispose();
    });
}

// A sheet switch held back during a screen hold answers without asking Calc.
Worksheet Workbook::activeSheet() const
{
    if (const HeldView *held = heldViewOf(*d->session, d->model); held && held->sheet.is())
        return makeWorksheet(d, held->sheet);
    return unoCall(QStringLiteral("无法读取当前工作表"), [&] {
        return makeWorksheet(d, viewOf(*d)->getActiveSheet());
    });
}

// A held selection is returned as it is. A held sheet switch without one is shown in Calc first,
// because only Calc knows that sheet's own selection.
Range Workbook::selection() const
{
    // A held selection answers for itself; a held sheet switch without one
    // has to reach Calc first, which knows that sheet's own selection.
    if (const HeldView *held = heldViewOf(*d->session, d->model); held && held->sheet.is()) {
        if (held->selection)
            return makeRange(makeWorksheet(d, held->sheet).impl(), *held->selection);
        showHeldView(*d->session, d->model);
    }
    return unoCall(QStringLiteral("无法读取当前选定区域"), [&] {
        auto view = viewOf(*d);
        uno::Reference<css::view::XSelectionSupplier> supplier(view, uno::UNO_QUERY_THROW);
        uno::Reference<css::sheet::XCellRangeAddressable> addressable(supplier->getSelection(), uno::UNO_QUERY);
        // Anything that is not one addressable cell range is refused with a plain message.
        if (!addressable.is())
            throw SpreadsheetError(QStringLiteral("当前选定的不是单元格区域。"));
        const auto a = addressable->getRangeAddress();
        uno::Reference<css::container::XIndexAccess> sheets(sheetsOf(*d), uno::UNO_QUERY_THROW);
        // The sheet is looked up by the index in the selection's address, so the range lands on
        // the sheet Calc reports.
        uno::Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(a.Sheet), uno::UNO_QUERY_THROW);
        auto ws = makeWorksheet(d, sheet);
        return makeRange(ws.impl(), {int(a.StartRow), int(a.StartColumn), int(a.EndRow), int(a.EndColumn)});
    });
}

// The first cell of the selection, not Calc's cursor. For a selection of B3:D5 it is B3.
Range Workbook::activeCell() const
{
    const Range sel = selection();
    const CellArea a = sel.impl()->area;
    return makeRange(sel.impl()->sheet, {a.firstRow, a.firstColumn, a.firstRow, a.firstColumn});
}

// Deletes only the active sheet, a held one included. The last remaining sheet is refused, because
// a workbook must keep one.
void Workbook::deleteSelectedSheets()
{
    const Worksheet sheet = activeSheet();
    const QString name = sheet.name();
    unoCall(QStringLiteral("无法删除工作表“%1”").arg(name), [&] {
        auto sheets = sheetsOf(*d);
        uno::Reference<css::container::XIndexAccess> index(sheets, uno::UNO_QUERY_THROW);
        if (index->getCount() <= 1)
            throw SpreadsheetError(QStringLiteral("无法删除工作表“%1”：工作簿至少要保留一个工作表。").arg(name));
        // The held view is cleared of the sheet before it is removed, so nothing later tries to
        // show a sheet that is gone.
        forgetHeldSheet(*d->session, sheet.impl()->sheet);
        sheets->removeByName(toOU(name));
    });
}

Worksheet Workbook::copySheet(const Worksheet &source, const QString &name, int position)
{
    const auto sourceSheet = source.impl()->sheet;
    // The message is built only on failure, because naming the source sheet costs Calc a call of
    // its own.
    return unoCall([&] { return QStringLiteral("无法把工作表“%1”复制为“%2”").arg(sheetNameOf(sourceSheet), name); }, [&] {
        auto sheets = sheetsOf(*d);
        if (sheets->hasByName(toOU(name)))
            throw SpreadsheetError(QStringLiteral("无法复制出工作表“%1”：已有同名工作表。").arg(name));
        // `position` is 1-based: the copy is inserted at index position − 1 and read back from
        // that index.
        sheets->copyByName(toOU(sheetNameOf(sourceSheet)), toOU(name), sal_Int16(position - 1));
        uno::Reference<css::container::XIndexAccess> index(sheets, uno::UNO_QUERY_THROW);
        uno::Reference<css::sheet::XSpreadsheet> copy(index->getByIndex(position - 1), uno::UNO_QUERY_THROW);
        // During a screen hold the copy is recorded as created, so its own view is shown when the
        // hold ends.
        if (HeldView *held = holdingView(*d->session, d->model))
            held->created.push_back(copy);
        return makeWorksheet(d, copy);
    });
}

// Every name is checked, and the remaining count too, before any sheet is removed, so a refused
// request deletes nothing. With three sheets, asking to delete three is refused.
void Workbook::deleteSheets(const QStringList &names)
{
    if (names.isEmpty())
        return;
    unoCall(QStringLiteral("无法删除工作表“%1”").arg(names.join(QStringLiteral("”“"))), [&] {
        auto sheets = sheetsOf(*d);
        uno::Reference<css::container::XIndexAccess> index(sheets, uno::UNO_QUERY_THROW);
        for (const QString &name : names)
            if (!sheets->hasByName(toOU(name)))
                throw SpreadsheetError(QStringLiteral("找不到工作表“%1”，没有删除任何工作表。").arg(name));
        if (index->getCount() <= names.size())
            throw SpreadsheetError(QStringLiteral("工作簿至少要保留一个工作表，没有删除任何工作表。"));
        for (const QString &name : names) {
            uno::Reference<css::sheet::XSpreadsheet> sheet(sheets->getByName(toOU(name)), uno::UNO_QUERY_THROW);
            forgetHeldSheet(*d->session, sheet);
            sheets->removeByName(toOU(name));
        }
    });
}

// Rows are 1-based here and 0-based in Calc: row 1 becomes 0, and anything below 1 is clamped to
// 0. During a hold with a held sheet, the row is recorded for that sheet instead of sent.
void Workbook::setScrollRow(int row)
{
    if (HeldView *held = holdingView(*d->session, d->model); held && held->sheet.is()) {
        held->firstRow = std::max(0, row - 1);
        return;
    }
    unoCall(QStringLiteral("无法滚动窗口"), [&] {
        uno::Reference<css::sheet::XViewPane> pane(viewOf(*d), uno::UNO_QUERY_THROW);
        pane->setFirstVisibleRow(std::max(0, row - 1));
    });
}

// The same as setScrollRow, for the first visible column.
void Workbook::setScrollColumn(int column)
{
    if (HeldView *held = holdingView(*d->session, d->model); held && held->sheet.is()) {
        held->firstColumn = std::max(0, column - 1);
        return;
    }
    unoCall(QStringLiteral("无法滚动窗口"), [&] {
        uno::Reference<css::sheet::XViewPane> pane(viewOf(*d), uno::UNO_QUERY_THROW);
        pane->setFirstVisibleColumn(std::max(0, column - 1));
    });
}

// Calc keeps the active sheet's tab in view by itself and offers no call to
// scroll the tab bar; the view is left as it is.
void Workbook::scrollWorkbookTabs(int) {}

}  // namespace quorvane
