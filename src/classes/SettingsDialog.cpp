/*
 * Builds the modeless settings dialog at fixed twip positions and passes each button's click to
 * the commands of SettingsCommands. The constructor creates the widgets, binds them to the named
 * members, sets the tab order and connects the buttons. Form_Load then fills the two lists and
 * shows the defaults, which Show_Settings_Dialog overwrites with what Read_Settings found.
 * settings() and showSettings() move a ClassSettings out of and into the boxes, walking
 * subjectNameBoxes and fullMarkBoxes by the same slot index. One dialog exists at a time, held in
 * a QPointer that empties when WA_DeleteOnClose deletes it.
 */
#include "SettingsDialog.h"

#include "Fonts.h"
#include "MessageBox.h"
#include "RelinkDataSheet.h"
#include "Session.h"
#include "SettingsCommands.h"
#include "Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace quorvane {

using platform::twipsRect;

namespace {

QLabel *label(const QString &name, const QString &text, QWidget *parent, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

QLineEdit *textBox(const QString &name, const QString &text, QWidget *parent, QRect geometry)
{
    auto *t = new QLineEdit(text, parent);
    t->setObjectName(name);
    t->setGeometry(geometry);
    return t;
}

QComboBox *comboBox(const QString &name, QWidget *parent, QRect geometry)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    // Editable with NoInsert: the teacher may type a value outside the list, and settings() reads
    // that typed text, but typing never adds an item to the list.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setGeometry(geometry);
    return c;
}

QPushButton *button(const QString &name, const QString &caption, const QString &tip, QWidget *parent,
                    QRect geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setGeometry(geometry);
    // With this off, a focused button does not become the default that Enter clicks, so Enter in a
    // text box cannot start a command that writes the workbook.
    b->setAutoDefault(false);
    return b;
}

// The text boxes of each slot, by number, as they stand in the grid.
struct SlotBoxes {
    // The numbers n of a slot's two boxes, used as their object names "Text<n>" and to bind the
    // members Text5 … Text29.
    int nameBox;
    int markBox;
};
// Entry i belongs to slot i + 1, so index 4, the fifth slot, gets name box Text11 and mark box
// Text17. The 24 numbers cover 5 to 29 except 12, each once.
constexpr std::array<SlotBoxes, layout::SubjectCount> SlotBoxNumbers = {{
    {5, 6}, {9, 10}, {13, 14}, {7, 8}, {11, 17}, {15, 16},
    {19, 20}, {18, 23}, {25, 26}, {21, 22}, {24, 29}, {27, 28},
}};

QPointer<SettingsDialog> settingsDialog;

}  // namespace

SettingsDialog::SettingsDialog(QWidget *parent) : QDialog(parent)
{
    // The dialog is deleted when closed, which empties settingsDialog, so the next
    // Show_Settings_Dialog builds a fresh one read from the workbook.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("设置"));
    setFont(platform::songFont(9));
    setFixedSize(platform::twipsSize(9000, 4380));

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("输入学校名称"), this, twipsRect(240, 270, 1260, 255));
    Text1 = textBox(QStringLiteral("Text1"), layout::DefaultSchool, this, twipsRect(1560, 210, 2760, 330));
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("班级数目(<=15)"), this, twipsRect(4560, 270, 1500, 255));
    Combo2 = comboBox(QStringLiteral("Combo2"), this, twipsRect(6120, 210, 1200, 330));
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("年 级 名 称"), this, twipsRect(240, 750, 1260, 255));
    Text3 = textBox(QStringLiteral("Text3"), layout::DefaultGrade, this, twipsRect(1560, 690, 2760, 330));
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("考 试 名 称"), this, twipsRect(4560, 750, 1500, 255));
    Combo1 = comboBox(QStringLiteral("Combo1"), this, twipsRect(6120, 690, 2520, 330));

    // Two frames of two column pairs; slots run down a pair, then to the next.
    std::array<QLineEdit *, 30> boxes{};
    // boxes is indexed by box number, so its indices 0 to 4 and 12 stay null. Each frame is 4320
    // twips wide, and the second starts 4440 twips right of the first.
    for (int f = 0; f < 2; ++f) {
        Frame1[f] = new QGroupBox(this);
        Frame1[f]->setObjectName(QStringLiteral("Frame1_%1").arg(f));
        Frame1[f]->setGeometry(twipsRect(120 + f * 4440, 1200, 4320, 1800));
    }
    for (int pair = 0; pair < 4; ++pair) {
        QGroupBox *frame = Frame1[pair / 2];
        // Pairs 0 and 2 sit at x 120 of their frame and pairs 1 and 3 at x 2220; each full-mark
        // label starts 1160 twips right of its name label.
        const int x = 120 + (pair % 2) * 2100;
        Label5[pair] = label(QStringLiteral("Label5_%1").arg(pair), QStringLiteral("科目名称"), frame,
                             twipsRect(x, 270, 1100, 255));
        Label6[pair] = label(QStringLiteral("Label6_%1").arg(pair), QStringLiteral("单科总分"), frame,
                             twipsRect(x + 1160, 270, 900, 255));
    }
    const ClassSettings defaults = ClassSettings::defaults();
    for (int i = 0; i < layout::SubjectCount; ++i) {
        // Slots fill a pair from top to bottom. Index 7 gives pair 2, row 1, so it lands in
        // Frame1[1] at x 120, y 960, with boxes Text18 and Text23.
        const int pair = i / 3, row = i % 3;
        QGroupBox *frame = Frame1[pair / 2];
        const int x = 120 + (pair % 2) * 2100, y = 570 + row * 390;
        const auto [nameNo, markNo] = SlotBoxNumbers[i];
        // The chained assignment stores each new box both by its number, for the Text members
        // below, and by its slot, for settings() and showSettings().
        boxes[nameNo] = subjectNameBoxes[i] = textBox(QStringLiteral("Text%1").arg(nameNo), defaults.subjectNames[i],
                                                      frame, twipsRect(x, y, 1100, 330));
        boxes[markNo] = fullMarkBoxes[i] = textBox(QStringLiteral("Text%1").arg(markNo), defaults.fullMarks[i],
                                                   frame, twipsRect(x + 1160, y, 800, 330));
    }
    // Every number read here was written by the loop above, so none of these members is null.
    Text5 = boxes[5], Text6 = boxes[6], Text7 = boxes[7], Text8 = boxes[8], Text9 = boxes[9];
    Text10 = boxes[10], Text11 = boxes[11], Text13 = boxes[13], Text14 = boxes[14], Text15 = boxes[15];
    Text16 = boxes[16], Text17 = boxes[17], Text18 = boxes[18], Text19 = boxes[19], Text20 = boxes[20];
    Text21 = boxes[21], Text22 = boxes[22], Text23 = boxes[23], Text24 = boxes[24], Text25 = boxes[25];
    Text26 = boxes[26], Text27 = boxes[27], Text28 = boxes[28], Text29 = boxes[29];

    Frame2 = new QGroupBox(QStringLiteral("需要填写上面各项"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(120, 3120, 4320, 1080));
    Frame3 = new QGroupBox(QStringLiteral("不需填写上面各项"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(twipsRect(4560, 3120, 4320, 1080));
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("设置且生成班级"),
                      QStringLiteral("设置各种信息,并且生成班级工作表,适用于第一次使用或删除班级设置后使用!"), Frame2,
                      twipsRect(240, 360, 1860, 495));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("设置但不生成班级"),
                      QStringLiteral("设置各种基本信息,但不生成班级,适用于班级工作表设置好后使用!"), Frame2,
                      twipsRect(2220, 360, 1860, 495));
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("重设数据表"),
                      QStringLiteral("当班级前年级排名表出错时，可点此按钮重新设置"), Frame3,
                      twipsRect(240, 360, 1860, 495));
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("以后再设置"), QString(), Frame3,
                      twipsRect(2220, 360, 1860, 495));

    // Tab order: the four settings, each frame row by row (name before mark),
    // then the buttons.
    QList<QWidget *> order = {Text1, Combo2, Text3, Combo1};
    // Frames in turn, each row by row, each row left pair then right pair. Frame 0, row 0 gives
    // indices 0 then 3, so the tab goes name, mark of slot 1, then name, mark of slot 4, then row
    // 1 with indices 1 and 4.
    for (int frame = 0; frame < 2; ++frame) {
        for (int row = 0; row < 3; ++row) {
            for (int pair = 0; pair < 2; ++pair) {
                const int i = (frame * 2 + pair) * 3 + row;
                order << subjectNameBoxes[i] << fullMarkBoxes[i];
            }
        }
    }
    order << Command1 << Command2 << Command3 << Command4;
    // setTabOrder links each neighbouring pair, so the whole list becomes one tab chain in the
    // order built above.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(Command1, &QPushButton::clicked, this, &SettingsDialog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &SettingsDialog::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &SettingsDialog::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &SettingsDialog::Command4_Click);

    // Runs last, because it fills Combo2, Combo1 and every box, and those all exist only from this
    // point.
    Form_Load();
}

void SettingsDialog::Form_Load()
{
    // One entry per allowed count, 1 to MaxClasses. A typed count outside this list is still
    // possible and is checked by the commands, not here.
    for (int n = 1; n <= layout::MaxClasses; ++n)
        Combo2->addItem(QString::number(n));
    Combo1->addItems({QStringLiteral("期末考试"), QStringLiteral("期中考试"), QStringLiteral("第一次月考"),
                      QStringLiteral("第二次月考"), QString(10, u' ')});
    showSettings(ClassSettings::defaults());
}

void SettingsDialog::showSettings(const ClassSettings &s)
{
    Text1->setText(s.school);
    // setEditText puts the text into the edit field even when the list has no such item, e.g. a
    // count of "20" read from the workbook.
    Combo2->setEditText(s.classCount);
    Text3->setText(s.grade);
    Combo1->setEditText(s.exam);
    for (int i = 0; i < layout::SubjectCount; ++i) {
        subjectNameBoxes[i]->setText(s.subjectNames[i]);
        fullMarkBoxes[i]->setText(s.fullMarks[i]);
    }
}

ClassSettings SettingsDialog::settings() const
{
    ClassSettings s;
    s.school = Text1->text();
    // currentText of an editable combo is its edit text, so whatever is typed, e.g. "０５", is what
    // the commands check.
    s.classCount = Combo2->currentText();
    s.grade = Text3->text();
    s.exam = Combo1->currentText();
    for (int i = 0; i < layout::SubjectCount; ++i) {
        s.subjectNames[i] = subjectNameBoxes[i]->text();
        s.fullMarks[i] = fullMarkBoxes[i]->text();
    }
    return s;
}

void SettingsDialog::Command1_Click()
{
    const ClassSettings typed = settings();
    // The result is not used: a refusal has already been shown on this dialog, and the dialog
    // stays open either way.
    session::runHandler(this, [&] { Set_And_Generate(*xlApp, *wb, typed, this); });
}

// The dialog closes only once the settings are written and saved, so that a
// refusal or a failed save keeps what was typed.
void SettingsDialog::Command2_Click()
{
    const ClassSettings typed = settings();
    bool done = false;
    session::runHandler(this, [&] { done = Set_Only(*xlApp, *wb, typed, this); });
    if (done)
        close();
}

void SettingsDialog::Command3_Click()
{
    int classCount = 0;
    // The message and the close come only when runHandler returns true; otherwise no count is
    // reported and the dialog stays open.
    if (session::runHandler(this, [&] { classCount = Relink_And_Save(*xlApp, *wb); })) {
        platform::msgBox(this, dataSheetResetMessage(classCount), platform::ProgramTitle);
        close();
    }
}

void SettingsDialog::Command4_Click() { close(); }

SettingsDialog *Show_Settings_Dialog()
{
    if (!settingsDialog) {
        // The boxes show what the workbook holds, so that a button writes
        // back only what the teacher changed.
        ClassSettings current = ClassSettings::defaults();
        // The parent is null because no dialog exists yet to carry a failure's message.
        if (wb && !session::runHandler(nullptr, [&] { current = Read_Settings(*wb); }))
            return nullptr;
        settingsDialog = new SettingsDialog;
        settingsDialog->showSettings(current);
    }
    // An open dialog is only brought forward and activated, never rebuilt, so what was typed into
    // it stays.
    settingsDialog->show();
    settingsDialog->raise();
    settingsDialog->activateWindow();
    return settingsDialog;
}

}  // namespace quorvane
