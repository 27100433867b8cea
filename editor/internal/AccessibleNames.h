#pragma once

class QAbstractItemView;

namespace marquill {

class THelpEditForm;

// What a screen reader says of the editor's controls whose captions are
// abbreviations or signs ("Unters.", "\", "+2pt"): a German name for what
// each inserts, and a description with the markup it inserts. Only the
// accessible name and description are set; captions and tooltips stay.

// The topic editor's buttons (markup grid and top row), name field and
// text area. Called once, when the window is made.
void NameEditorControls(THelpEditForm &form);

// The topic manager's list of topics.
void NameTopicList(QAbstractItemView &list);

} // namespace marquill
