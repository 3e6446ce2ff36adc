#pragma once
// Internal to workbook/: the UNO objects behind Application, Workbook,
// Worksheet and Range, and the helpers that turn UNO failures into
// SpreadsheetError. Only workbook/ sources (and the template builder) include it.

#include "Spreadsheet.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <QDateTime>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

namespace uno = com::sun::star::uno;
namespace css = com::sun::star;

inline rtl::OUString toOU(const QString &s)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), s.size());
}
inline QString toQ(const rtl::OUString &s)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s.getStr()), s.getLength());
}

// What a failed call was doing, for its message. Most calls succeed, and
// naming a sheet would cost Calc a call of its own, so a description that
// needs one is made only when the call fails.
class CallWhat
{
public:
    CallWhat(QString text) : text_(std::move(text)) {}
    template <class Describe, std::enable_if_t<std::is_invocable_r_v<QString, Describe>, int> = 0>
    CallWhat(Describe describe) : describe_(std::move(describe)) {}
    QString text() const
    {
        if (!describe_)
            return text_;
        try {
            return describe_();
        } catch (...) {  // the description's own call failed too: Calc is gone
            return QStringLiteral("无法完成 LibreOffice Calc 中的操作");
        }
    }

private:
    QString text_;
    std::function<QString()> describe_;
};

// Runs one spreadsheet call; any UNO failure becomes a SpreadsheetError whose
// message starts with `what` (e.g. "无法保存工作簿“…”").
template <class F>
auto unoCall(const CallWhat &what, F &&f) -> decltype(f());
[[noreturn]] void rethrowUno(const QString &what, const uno::Exception &e, bool disconnected = false);

struct CopiedRange {
    uno::Reference<css::sheet::XSpreadsheet> sheet;
    QString sheetName;
    CellArea area;
};

// What a command asked the view of one workbook to show while Calc's screen
// was held: kept here instead of sent, and shown once when the hold ends (or
// before anything needs Calc's own view). A visible Calc sets up its whole
// view on every sheet switch even when it does not repaint.
struct SheetView {
    uno::Reference<css::sheet::XSpreadsheet> sheet;  // null: the active sheet as Calc has it
    std::optional<CellArea> selection;                // on `sheet`; none: that sheet's own
    std::optional<int> firstRow, firstColumn;         // 0-based, on `sheet`
    bool changed() const { return selection || firstRow || firstColumn; }
};
struct HeldView : SheetView {
    uno::Reference<css::frame::XModel> model;
    // Sheets the command made while Calc was held, and those of them it left
    // with a selection or scroll of their own on its way (a new class sheet
    // at its first student): shown before the last. A sheet that was there
    // before keeps the view the teacher left it with.
    std::vector<uno::Reference<css::sheet::XSpreadsheet>> created;
    std::vector<SheetView> passed;
};

// One running soffice and the connection to it.
struct UnoSession {
    pid_t pid = -1;
    bool exited = false;
    bool headless = false;
    QString pipeName;
    std::optional<QTemporaryDir> tempProfile;
    uno::Reference<uno::XComponentContext> context;
    uno::Reference<css::frame::XDesktop2> desktop;
    std::optional<CopiedRange> copied;  // the program's clipboard for Copy / Paste Link
    bool screenUpdating = true;
    std::vector<uno::Reference<css::frame::XModel>> models;  // open workbooks, for screen locks
    std::vector<uno::Reference<css::frame::XModel>> calculationHeld;  // automatic calculation switched off by us
    std::vector<HeldView> heldViews;  // view changes waiting for the end of the screen hold

    // Set by Calc's terminate event (the teacher quit Calc, or it is going
    // down): calls soon fail even while the process still ends.
    std::shared_ptr<std::atomic<bool>> terminating = std::make_shared<std::atomic<bool>>(false);

    bool running();  // reaps the process when it has ended
    void kill();     // the whole process group, by id
    bool waitForExit(int timeoutMs);
};

struct Workbook::Impl {
    std::shared_ptr<UnoSession> session;
    uno::Reference<css::lang::XComponent> component;
    uno::Reference<css::sheet::XSpreadsheetDocument> document;
    uno::Reference<css::frame::XModel> model;
    QString path;
    // The workbook's sheet collection, asked for once: it lives as long as
    // the workbook does.
    mutable uno::Reference<css::sheet::XSpreadsheets> sheets;
    bool openedReadOnly = false;  // writes are refused up front with a plain message
    QDateTime fileTime;           // the file's time when we last opened or saved it
    // Whether Calc has caught up with what it does by itself after loading
    // the workbook (a visible Calc lays out and draws a reopened workbook's
    // charts late, which marks it changed): waited for before the first save.
    bool settledAfterOpen = false;
    // Set by Calc (through a close listener) when the teacher closes the
    // workbook's window, or when we close it ourselves.
    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>>(false);
};

// The workbook's sheets; a closed workbook has none and says so plainly
// instead of handing out a null reference.
uno::Reference<css::sheet::XSpreadsheets> sheetsOf(const Workbook::Impl &wb);
QString workbookClosedMessage(const QString &path);

struct Worksheet::Impl {
    std::shared_ptr<Workbook::Impl> workbook;
    uno::Reference<css::sheet::XSpreadsheet> sheet;
};

struct Range::Impl {
    std::shared_ptr<Worksheet::Impl> sheet;
    uno::Reference<css::table::XCellRange> range;
    CellArea area;
};

// Screen updating off for one workbook: `levels` controller and action locks.
// releaseModel undoes every level, and a calculation hold, and returns how
// many controller locks it took off. holdCalculation says whether it switched
// automatic calculation off (false when it was off already).
void holdModel(const uno::Reference<css::frame::XModel> &model, int levels = 1);
int releaseModel(UnoSession &session, const uno::Reference<css::frame::XModel> &model);
bool holdCalculation(UnoSession &session, const uno::Reference<css::frame::XModel> &model);
void releaseCalculation(UnoSession &session, const uno::Reference<css::frame::XModel> &model);
void setScreenUpdating(UnoSession &session, bool on);

// The held view of `model` to record a view change in, or null when the
// screen is not held and the change goes to Calc at once.
HeldView *holdingView(UnoSession &session, const uno::Reference<css::frame::XModel> &model);
// The held sheet is left for another: what was chosen for it is kept (over
// what was chosen for it on an earlier pass).
void keepPassedSheet(HeldView &held);
// Calc hands out a new object for a sheet on every lookup: this compares places.
bool sameSheet(const uno::Reference<css::sheet::XSpreadsheet> &a, const uno::Reference<css::sheet::XSpreadsheet> &b);
const HeldView *heldViewOf(const UnoSession &session, const uno::Reference<css::frame::XModel> &model);
// Shows what was held for `model` (or for every workbook) in Calc's view
// now and forgets it. The record is gone even when Calc refuses a step.
void showHeldView(UnoSession &session, const uno::Reference<css::frame::XModel> &model);
void showHeldViews(UnoSession &session);
// Calc's view data (XController::getViewData) as the restore of a held view
// reads it: one sheet's cursor and the first column and row of its active
// pane (0-based); nothing when the sheet has not been shown in the window
// yet or the data is not in the form it expects.
struct ViewDataFields {
    int cursorColumn = 0, cursorRow = 0, firstColumn = 0, firstRow = 0;
};
std::optional<ViewDataFields> sheetViewFieldsOf(const QString &viewData, int sheetIndex);
// The view data with each (sheet index, view) of `views` set and sheet
// `activeSheet` in front (none: -1), for XController::restoreViewData; a
// range selection becomes the cursor at its first cell. Nothing when the
// data is not in the form this reads.
std::optional<QString> viewDataWith(const QString &viewData, const std::vector<std::pair<int, SheetView>> &views,
                                    int activeSheet);
// A sheet that is about to go: the held view no longer names it.
void forgetHeldSheet(UnoSession &session, const uno::Reference<css::sheet::XSpreadsheet> &sheet);

// Calc's pending work of its own (chart updates after changed cells,
// repaints) done now. Charts refreshed after a save would mark the saved
// workbook changed again.
void waitForIdle(UnoSession &session);

QString sheetNameOf(const uno::Reference<css::sheet::XSpreadsheet> &sheet);
int sheetIndexOf(const uno::Reference<css::sheet::XSpreadsheet> &sheet);  // 0-based
Range makeRange(const std::shared_ptr<Worksheet::Impl> &sheet, const CellArea &area);
Worksheet makeWorksheet(const std::shared_ptr<Workbook::Impl> &wb,
                        const uno::Reference<css::sheet::XSpreadsheet> &sheet);

template <class F>
auto unoCall(const CallWhat &what, F &&f) -> decltype(f())
{
    detail::spreadsheetCalls.fetch_add(1, std::memory_order_relaxed);
    if (detail::betweenCalls)
        detail::betweenCalls();
    try {
        return f();
    } catch (const SpreadsheetError &) {
        throw;
    } catch (const css::lang::DisposedException &e) {
        rethrowUno(what.text(), e, true);
    } catch (const uno::Exception &e) {
        rethrowUno(what.text(), e);
    }
}

}  // namespace quorvane
