/*
 * Builds the "查试卷分析" dialog with widgets placed in twips, fills its subject list and class hint
 * from the main sheet, and on 确定 reads and checks the inputs with Read_Paper_Inputs before writing
 * them with Write_Paper_Statistics. A refusal is shown in a message box and leaves the dialog open
 * for correction; only a finished write closes it. Show_Paper_Analysis_Dialog keeps a single
 * instance in a guarded pointer, makes a new one when none is visible, and throws it away when
 * initialisation fails.
 */
#include "PaperAnalysisDialog.h"

#include "Fonts.h"
#include "Layout.h"
#include "MessageBox.h"
#include "PaperStatistics.h"
#include "Session.h"
#include "Twips.h"

#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace quorvane {

using platform::twipsRect;

namespace {

// A QPointer turns null once the dialog, deleted on close, is destroyed, so a freed dialog is
// never shown again.
QPointer<PaperAnalysisDialog> theDialog;

// All three palette roles are set so the colour reaches label text, typed text and button text
// alike.
void setLook(QWidget *w, double pointSize, const QColor &colour)
{
    w->setFont(platform::songFont(pointSize));
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    w->setPalette(palette);
}

const QColor Teal(0, 64, 64);

}  // namespace

PaperAnalysisDialog::PaperAnalysisDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserForm6"));
    setWindowTitle(QStringLiteral("查试卷分析"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(platform::twipsSize(5295, 3465));
    setFont(platform::songFont(9));

    Label1 = new QLabel(QStringLiteral("选择待查班级:"), this);
    Label1->setGeometry(twipsRect(240, 360, 1680, 360));
    setLook(Label1, 12, Teal);
    TextBox3 = new QLineEdit(this);
    TextBox3->setGeometry(twipsRect(1920, 240, 1080, 480));
    setLook(TextBox3, 14.25, Qt::blue);
    Label3 = new QLabel(this);
    Label3->setGeometry(twipsRect(3240, 240, 1320, 480));
    setLook(Label3, 14.25, Qt::red);
    Label2 = new QLabel(QStringLiteral("选择待查科目:"), this);
    Label2->setGeometry(twipsRect(240, 960, 1680, 360));
    setLook(Label2, 12, Teal);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->completer()->setCompletionMode(QCompleter::InlineCompletion);  // completes whole entries
    // Case sensitive because Find_Subject compares names exactly, so completion never offers a
    // spelling that the lookup would reject.
    ComboBox1->completer()->setCaseSensitivity(Qt::CaseSensitive);
    ComboBox1->setGeometry(twipsRect(1920, 840, 1200, 480));
    setLook(ComboBox1, 15, Qt::blue);
    CommandButton1 = new QPushButton(QStringLiteral("确    定"), this);
    CommandButton1->setGeometry(twipsRect(960, 1920, 1200, 480));
    setLook(CommandButton1, 12, Teal);
    CommandButton2 = new QPushButton(QStringLiteral("关   闭"), this);
    CommandButton2->setGeometry(twipsRect(2520, 1920, 1080, 480));
    setLook(CommandButton2, 12, Teal);

    Label1->setObjectName(QStringLiteral("Label1"));
    TextBox3->setObjectName(QStringLiteral("TextBox3"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    CommandButton1->setObjectName(QStringLiteral("CommandButton1"));
    CommandButton2->setObjectName(QStringLiteral("CommandButton2"));

    // The subject box takes the focus first; the class box comes last.
    setTabOrder(ComboBox1, CommandButton1);
    setTabOrder(CommandButton1, CommandButton2);
    setTabOrder(CommandButton2, TextBox3);
    ComboBox1->setFocus();

    connect(CommandButton1, &QPushButton::clicked, this, &PaperAnalysisDialog::CommandButton1_Click);
    connect(CommandButton2, &QPushButton::clicked, this, &PaperAnalysisDialog::CommandButton2_Click);
}

bool PaperAnalysisDialog::UserForm_Initialize()
{
    // Reads A29:A41, the same rows Find_Subject compares, so a list position matches its subject
    // table entry.
    return session::runHandler(this, [&] {
        Worksheet main = wb->sheets(layout::MainSheet);
        const CellTable names = main.range(QStringLiteral("A29:A41")).values();
        ComboBox1->clear();
        for (const CellRow &row : names)
            ComboBox1->addItem(cellText(row[0]));  // blank cells keep their place
        // Nothing is preselected: index -1 together with empty edit text makes the user choose a
        // subject.
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(QString());
        // The hint shows the upper bound from the class count cell, e.g. "<=12" when that cell
        // holds 12.
        Label3->setText(QStringLiteral("<=") + cellText(main.range(layout::ClassCountCell).value2()));
    });
}

void PaperAnalysisDialog::CommandButton1_Click()
{
    const QString classText = TextBox3->text();
    const QString subject = ComboBox1->currentText();
    // Set only after the write; a refusal returns early and a thrown error ends the handler, and
    // both leave the dialog open.
    bool done = false;
    session::runHandler(this, [&] {
        const auto read = Read_Paper_Inputs(*wb, classText, subject);
        if (const QString *refusal = std::get_if<QString>(&read)) {
            platform::msgBox(this, *refusal, platform::ProgramTitle);
            return;
        }
        Write_Paper_Statistics(*wb, std::get<PaperInputs>(read));
        done = true;
    });
    if (done)
        close();
}

void PaperAnalysisDialog::CommandButton2_Click() { close(); }

void Show_Paper_Analysis_Dialog(QWidget *parent)
{
    if (!theDialog || !theDialog->isVisible()) {  // a closed one is on its way out
        // A hidden dialog is still replaced; it is already deleted on close and the QPointer
        // follows it.
        theDialog = new PaperAnalysisDialog(parent);
        // An empty list would offer nothing to analyse: the message has said why.
        if (!theDialog->UserForm_Initialize()) {
            // Deleting directly also nulls theDialog, so the next call starts over.
            delete theDialog;
            return;
        }
    }
    // When a dialog is already visible, these calls bring it to the front instead of making a
    // second one.
    theDialog->show();
    theDialog->raise();
    theDialog->activateWindow();
}

// Null when no dialog exists or the last one has been destroyed.
PaperAnalysisDialog *paperAnalysisDialog() { return theDialog; }

}  // namespace quorvane
