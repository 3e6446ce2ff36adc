#pragma once
// Picking a phrase: what the teacher has selected in a phrase list goes into
// the comment at its insertion point, through the clipboard.

class QPlainTextEdit;

namespace quorvane {

// Copies the source's selection to the clipboard and pastes the clipboard
// into the comment box at its insertion point, replacing the comment box's
// own selection. Nothing is added or trimmed; a selection across a line
// break brings the line break along. The insertion point ends behind the
// inserted text, so successive picks line up in picking order.
// A release with nothing selected inserts nothing, so a click that only
// places the cursor or scrolls a list does not repeat an earlier pick.
void Pick_Phrase(QPlainTextEdit *source, QPlainTextEdit *comment);

}  // namespace quorvane
