/*
 * Builds the two fixed tables of phrase lists, nine phrase pages and three model-comment pages,
 * each entry pairing a tab caption, the name of the box that shows it, an optional tip and a
 * resource path made from a short file stem. phraseBankText then reads one entry's resource and
 * hands its lines back joined by CR LF.
 */
#include "PhraseBanks.h"

#include <QFile>
#include <QStringList>

namespace quorvane {

namespace {

// The stem becomes the resource path, e.g. "homework" gives ":/phrases/homework.txt"; pages
// without a tip get an empty one.
PhraseBank bank(const char16_t *caption, const char *box, const char *file, const char16_t *tip = u"")
{
    return {QString::fromUtf16(caption), QString::fromLatin1(box), QString::fromUtf16(tip),
            QStringLiteral(":/phrases/%1.txt").arg(QLatin1String(file))};
}

}  // namespace

const std::array<PhraseBank, 9> &phrasePages()
{
    static const std::array<PhraseBank, 9> pages = {
        bank(u"总体印象", "TextBox10", "overall"),   bank(u"上课表现", "TextBox9", "classroom"),
        bank(u"作业情况", "TextBox8", "homework"),   bank(u"学习情况", "TextBox7", "study"),
        bank(u"班务", "TextBox2", "classwork"),      bank(u"交际", "TextBox3", "relations"),
        bank(u"特长", "TextBox4", "talents"),        bank(u"存在问题", "TextBox5", "problems"),
        bank(u"希望", "TextBox6", "hopes"),
    };
    return pages;
}

const std::array<PhraseBank, 3> &modelPages()
{
    static const std::array<PhraseBank, 3> pages = {
        bank(u"优等生", "TextBox17", "model_top", u"优等生的评语！"),
        bank(u"中等生", "TextBox18", "model_middle", u"中等生的评语！"),
        bank(u"后进生", "TextBox19", "model_weak", u"后进生的评语！"),
    };
    return pages;
}

QString phraseBankText(const PhraseBank &bank)
{
    QFile file(bank.resource);
    // A resource that cannot be opened yields an empty text, so its box shows an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // CR LF is turned into LF first, so splitting on LF leaves no stray CR and files with either
    // line end give the same list.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);  // the file's last line end is not a line of the list
    return text.split(u'\n').join(QStringLiteral("\r\n"));
}

}  // namespace quorvane
