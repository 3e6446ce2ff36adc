#pragma once
// The spreadsheet operations the program uses, on LibreOffice Calc through UNO.
// Objects and operations carry the names of the automation model the program
// was designed around (Application, Workbook, Worksheet, Range); each works on
// whole ranges in one call. Every failure raises SpreadsheetError.

#include "SpreadsheetError.h"

#include <QRect>
#include <QString>
#include <QVariant>
#include <QList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace quorvane {

class Workbook;
class Worksheet;
class Range;
struct UnoSession;

using CellRow = QList<QVariant>;
using CellTable = QList<CellRow>;

// xlApp: our own soffice process (own user profile, private pipe).
class Application {
public:
    struct Options {
        bool headless = false;
        QString profileDir;          // empty: a throw-away profile removed at Quit
        int connectTimeoutMs = 60000;
        bool endWithProgram = false; // the soffice gets a kill signal when this process dies
    };
    static std::unique_ptr<Application> create(const Options &options);  // CreateObject
    ~Application();  // quits if still running
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    Workbook open(const QString &path);  // Workbooks.Open
    // The workbook at `path` again after its window was closed: the copy
    // Calc still has open (the teacher may have reopened it there), or a
    // fresh open, made visible.
    Workbook openAgain(const QString &path);
    Workbook newWorkbook();              // an empty workbook, for building the template
    // Closes Calc's Start Center windows (Calc shows one when the last
    // workbook window is closed); returns how many.
    int closeStartCenter();

    void setVisible(bool visible);
    bool screenUpdating() const;
    void setScreenUpdating(bool on);
    bool displayAlerts() const { return displayAlerts_; }
    void setDisplayAlerts(bool on) { displayAlerts_ = on; }
    // Ends our soffice only. False when Calc stayed: the teacher cancelled
    // its "save changes?" question, and their work is still open.
    bool quit();
    void kill();                         // ends our soffice at once, asking nothing
    // Lets Calc finish what it does by itself after a change (chart updates,
    // repaints) before going on, so that it happens before a save rather
    // than after it.
    void waitForIdle();
    bool headless() const;
    bool isRunning() const;
    qint64 processId() const;

    std::shared_ptr<UnoSession> uno() const { return session_; }

private:
    explicit Application(std::shared_ptr<UnoSession> session);
    std::shared_ptr<UnoSession> session_;
    bool displayAlerts_ = true;
};

// Switches screen updating back on when a handler ends, also on error.
class ScreenUpdatingRestorer {
public:
    explicit ScreenUpdatingRestorer(Application *app) : app_(app) {}
    ~ScreenUpdatingRestorer();
    ScreenUpdatingRestorer(const ScreenUpdatingRestorer &) = delete;
    ScreenUpdatingRestorer &operator=(const ScreenUpdatingRestorer &) = delete;

private:
    Application *app_;
};

// wb: one open workbook and its Calc window.
class Workbook {
public:
    Worksheet sheets(const QString &name) const;  // Sheets(name), Worksheets(name)
    Worksheet sheets(int position) const;         // Sheets(n), 1-based
    int sheetCount() const;
    QStringList sheetNames() const;
    bool hasSheet(const QString &name) const;

    void save();                                  // ActiveWorkbook.Save, in place, same format
    bool saved() const;                           // Workbook.Saved: no change since the last save
    bool readOnly() const;                        // opened read-only: save() refuses
    void saveAs(const QString &path);             // Excel 97–2003 (.xls)
    void close();
    QString path() const;
    // False once the workbook's window has been closed in Calc (or by us):
    // every other call would then fail.
    bool isOpen() const;

    // The Calc window to the front with the keyboard in the sheet, at the
    // selected cell, so the teacher can type at once.
    void activate();
    // Puts the Calc window's outer frame at `frame` (screen pixels).
    void placeWindow(const QRect &frame);
    // The X window of the workbook's Calc window (0 when it has none, e.g.
    // headless), and where Calc has its client area (screen pixels).
    quint64 windowId() const;
    QRect windowRect() const;

    Worksheet activeSheet() const;
    Range activeCell() const;                     // first cell of the selection
    Range selection() const;
    void deleteSelectedSheets();                  // ActiveWindow.SelectedSheets.Delete
    // A copy of `source` named `name`, placed at 1-based `position`, in one
    // call: what copying, then renaming the copy leaves, without the copy
    // name on the way.
    Worksheet copySheet(const Worksheet &source, const QString &name, int position);
    // The named sheets removed in one call, in the order given; a name that
    // is not there is refused before any sheet goes.
    void deleteSheets(const QStringList &names);
    void setScrollRow(int row);                   // ActiveWindow.ScrollRow (view only)
    void setScrollColumn(int column);             // ActiveWindow.ScrollColumn (view only)
    void scrollWorkbookTabs(int position);        // ActiveWindow.ScrollWorkbookTabs (view only)

    std::shared_ptr<UnoSession> uno() const;
    struct Impl;
    explicit Workbook(std::shared_ptr<Impl> impl) : d(std::move(impl)) {}
    std::shared_ptr<Impl> impl() const { return d; }

private:
    std::shared_ptr<Impl> d;
};

// Holds Calc's screen while a command works: screen updating off (no
// repaint, no toolbar or status bar updates) until it goes out of scope, on
// every way out, then back to what it was before. With HoldCalculation,
// automatic calculation of the workbook is off too until the next save or
// the end of the hold, for bulk writes that change the workbook anyway
// (Calc counts the switch as a change). Nested holds are fine.
class ScreenHold {
public:
    enum Calculation { KeepCalculating, HoldCalculation };
    explicit ScreenHold(const Workbook &wb, Calculation calculation = KeepCalculating);
    ~ScreenHold();
    ScreenHold(const ScreenHold &) = delete;
    ScreenHold &operator=(const ScreenHold &) = delete;

private:
    std::shared_ptr<UnoSession> session_;
    bool wasOn_;
    std::shared_ptr<Workbook::Impl> calculationHeldFor_;  // null: calculation kept
};

class Worksheet {
public:
    QString name() const;
    void setName(const QString &name);
    int position() const;                         // 1-based
    void select();
    void copyBefore(const Worksheet &before);     // the copy of "1班" is named "1班 (2)"
    Range range(const QString &address) const;   // "d22", "B3:S74"; letters in any case
    Range columns(const QString &letters) const;  // "A:B"
    Range cells(int row, int column) const;       // 1-based

    void protect();                               // drawing objects, contents, scenarios; no password
    void protect(const QString &password);
    void unprotect();
    void unprotect(const QString &password);
    bool isProtected() const;
    // Whether `password` lifts this sheet's protection (true for an
    // unprotected sheet). Tries it and protects the sheet again, leaving the
    // workbook's changed-or-saved state as it was.
    bool acceptsPassword(const QString &password);
    int lastUsedRow() const;                      // 1-based; 0 for an empty sheet

    void pasteLink();  // ActiveSheet.Paste Link:=True at the active cell, from the last Copy

    // What the teacher finds on a sheet made by a command when coming to it
    // next: `cell` selected, the first row shown `firstRow`. While Calc's
    // screen is held this costs no call (it is shown with the held view, in
    // one call for all new sheets); otherwise the sheet comes to the front
    // with it.
    void setView(const QString &cell, int firstRow);

    struct Impl;
    explicit Worksheet(std::shared_ptr<Impl> impl) : d(std::move(impl)) {}
    std::shared_ptr<Impl> impl() const { return d; }

private:
    std::shared_ptr<Impl> d;
};

class Range {
public:
    enum LookAt { Whole = 1, Part = 2 };

    QString address() const;                      // "B3:S74"
    Worksheet worksheet() const;
    int row() const;                              // 1-based first row
    int column() const;                           // 1-based first column
    int rowCount() const;
    int columnCount() const;

    // Value of the first cell: empty QVariant, double or QString (error cells
    // read as their error text; a formula showing "" reads as empty). Putting text that reads as a number stores the
    // number; any other text is stored as text, never as a formula.
    QVariant value() const;
    void setValue(const QVariant &value);
    QVariant value2() const { return value(); }
    void setValue2(const QVariant &value) { setValue(value); }
    QString text() const;                         // the first cell's value as shown

    // The whole range in one call, rows of columns.
    CellTable values() const;
    void setValues(const CellTable &values);
    void setFormulas(const QList<QStringList> &formulas);  // A1, e.g. "=SUM(G3:R3)"
    void fillFormula(const QString &formula);     // one A1 formula for the top-left cell, shifted over the range
    QString formula() const;                      // A1 formula of the first cell
    QList<QStringList> formulas() const;          // the whole range's contents as typed, formulas as text
    QStringList errorCells() const;               // cells whose formula gives an error value, e.g. "I80"
    QString formulaR1C1() const;
    void setFormulaR1C1(const QString &formula);

    // Why a write into this range would be refused (a read-only workbook, a
    // locked cell on a protected sheet); empty when it may be written.
    QString writeBlocker() const;

    void select();
    void copy();                                  // Selection.Copy, for a later pasteLink
    void clearContents();                         // values and formulas; formats stay
    int replace(const QString &what, const QString &replacement, LookAt lookAt = Part,
                bool matchCase = false);          // in cell contents, formulas included
    void autoFill(const Range &destination);      // Type 0: formulas shifted

    struct Impl;
    explicit Range(std::shared_ptr<Impl> impl) : d(std::move(impl)) {}
    std::shared_ptr<Impl> impl() const { return d; }

private:
    std::shared_ptr<Impl> d;
};

// How many calls the program has made into the spreadsheet so far (every
// operation above counts once per call it makes); benchmarks read it to show
// that work is done in bulk.
namespace detail {
inline std::atomic<std::uint64_t> spreadsheetCalls{0};
// Run before each call into the spreadsheet when set (the shell repaints its
// windows there during long commands).
inline std::function<void()> betweenCalls;
// When set, single calls that can take seconds (starting Calc, loading a
// workbook) are handed to it to run; it returns once the call has run (the
// shell runs it on a helper thread and keeps its windows alive meanwhile).
inline std::function<void(const std::function<void()> &)> runLongCall;
inline void longCall(const std::function<void()> &call)
{
    if (runLongCall)
        runLongCall(call);
    else
        call();
}
}
inline std::uint64_t spreadsheetCallCount() { return detail::spreadsheetCalls.load(std::memory_order_relaxed); }

// A1 helpers (no spreadsheet needed).
struct CellArea {
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;  // 0-based, inclusive
};
CellArea parseA1(const QString &address);  // throws SpreadsheetError on a bad address
QString columnLetters(int column);         // 1-based: 1 → "A", 39 → "AM"
QString a1Address(const CellArea &area);
QVariant typedValue(const QString &text);  // "100" → 100.0, "=1+1" → "=1+1" as text
QString cellText(const QVariant &value);   // a value as the text it reads as: 5.0 → "5", 1e15 → "1000000000000000", empty → ""

// Our own soffices, found by the profile they run on (`profileDir`), by
// process id; endSofficesOf ends them (used at start when no program of ours
// runs, so any such soffice is an orphan of a killed run).
QList<qint64> sofficesOf(const QString &profileDir);
void endSofficesOf(const QString &profileDir);

// Removes Calc's lock file beside `path` when it names our own profile on
// this host (a run that was killed left it behind). Call only when no
// soffice of ours runs. Returns whether a lock file was removed; another
// program's lock file is left alone.
bool clearOwnStaleLock(const QString &path, const QString &profileDir);

// Removes the temporary files ("lu….tmp") an interrupted save of Calc left in
// `folder`: files of this user that no process has open. Call only when no
// soffice of ours runs. Returns how many went.
int removeOwnSaveLeftovers(const QString &folder);

// Why the workbook file at `path` must not be written in place: a file
// without write permission, or a LibreOffice lock file of another program
// beside it. Empty when it may. Application::open opens such a file read-only.
QString saveBlocker(const QString &path);

}  // namespace quorvane
