#pragma once
// The phrase lists of the comment editor: nine lists of short phrases and
// three lists of whole model comments, one phrase or paragraph per line,
// shipped as resource text files.

#include <QString>
#include <array>

namespace quorvane {

struct PhraseBank {
    QString caption;   // the page's tab
    QString boxName;   // the text box that shows the list
    QString tip;       // the tab's tip, empty for none
    QString resource;  // ":/phrases/…"
};

// In tab order.
const std::array<PhraseBank, 9> &phrasePages();
const std::array<PhraseBank, 3> &modelPages();

// The list as its box receives it: the lines joined by CR LF.
QString phraseBankText(const PhraseBank &bank);

}  // namespace quorvane
