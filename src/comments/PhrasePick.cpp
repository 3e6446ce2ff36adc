/*
 * Moves a phrase list's selection into the comment box through clipboard copy and paste.
 */
#include "PhrasePick.h"

#include <QPlainTextEdit>

namespace quorvane {

void Pick_Phrase(QPlainTextEdit *source, QPlainTextEdit *comment)
{
    if (!source || !comment || !source->textCursor().hasSelection())
        return;
    source->copy();
    comment->paste();
}

}  // namespace quorvane
